#pragma once

#include <string>

namespace sim {

// A pseudo-terminal pair in raw mode: the simulator serves the master side,
// the tool opens the slave by its path like a serial device.
//
// The pty keeps a descriptor of its own open on the slave side. Without it
// the master would see hang-up as soon as the tool closes the port, and a
// pty whose slave has been closed by everyone cannot be used again. With
// it the tool may open and close the slave as often as it likes, and the
// line settings the simulator made stay in force between openings.
//
// Thread safety: none; Open and Close by the owner, the descriptors are then
// read by the line thread while it runs.
class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool Open(std::string* error);
    void Close();

    bool IsOpen() const { return m_master >= 0; }
    int MasterFd() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }
    // Stops (or lets go on) the output of the slave side, the way a
    // terminal's flow control does: the tool's writes no longer go anywhere
    // and time out, while what the simulator sends still reaches it.
    void HaltSlaveOutput(bool halted) const;

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

} // namespace sim
