#pragma once

#include "platform/waitany.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sim {

// The simulated controller's end of the line, and the port name the tool
// opens to reach it. On Linux a pseudo-terminal (the name is the slave's
// path, see Pty); on Windows, which has no pty, a TCP port on 127.0.0.1
// that takes one connection at a time (the name is
// socket://127.0.0.1:PORT, a raw network line). Either way the tool may
// open and close the port as often as it likes while the line serves.
//
// Thread safety: Open and Close by the owner while no line thread runs;
// PortName and HaltToolOutput from the owner at any time; WaitHandle, Read,
// Write and Serviced by the line thread only.
class SimLine {
public:
    SimLine();
    ~SimLine();
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    bool Open(std::string* error);
    void Close();
    // Empty while not open.
    std::string PortName() const;
    // Stops (or lets go on) what the tool sends, the way a terminal's flow
    // control does: on the pty the tool's writes go nowhere and time out;
    // the TCP port has no such control and drops what arrives instead.
    void HaltToolOutput(bool halted) const;

    // What the line thread waits on: readable, or writable too when
    // wantWrite.
    platform::WaitFd WaitHandle(bool wantWrite) const;
    // After the wait reported the handle, with its revents: takes a new
    // connection or a closed one; false when the line itself is gone.
    bool Serviced(short revents);
    // Bytes read (0: none waiting, or no tool connected), -1 on failure.
    int Read(uint8_t* buffer, int size);
    // Bytes taken (0: no room now; with no tool connected the bytes are
    // lost, as on a cable nobody listens to), -1 on failure.
    int Write(const uint8_t* bytes, int count);

private:
    struct SystemState;
    std::unique_ptr<SystemState> m_system;
};

} // namespace sim
