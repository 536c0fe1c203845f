#pragma once

#include "tests/support/childprocess.h"
#include "tests/support/packetbytes.h"
#include "tests/support/scratchdir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace clitest {

using testsupport::Bytes;

// dynaskop-sim as a separate process on its own pty, its live values kept
// still, with a trace file that shows every request that reached it.
class SimServer {
public:
    explicit SimServer(const std::vector<std::string>& extraArgs = {});

    bool Ok() const { return !m_pty.empty(); }
    const std::string& Pty() const { return m_pty; }

    // Ends the simulator as SIGTERM does (its --save file is written) and
    // waits for it: the tool sees its line hang up.
    void Stop();
    // Sends the simulator a signal: SIGSTOP leaves its pty open and answers
    // nothing, as a controller that froze; SIGCONT lets it go on.
    void Signal(int signal);

    // The requests traced so far, in order, each as its seven bytes.
    std::vector<Bytes> Requests() const;
    // Waits until at least count requests are in the trace.
    std::vector<Bytes> WaitForRequests(std::size_t count, int timeoutMs) const;

private:
    ScratchDir m_dir;
    std::string m_tracePath;
    std::unique_ptr<testsupport::ChildProcess> m_process;
    std::string m_pty;
};

using testsupport::Reply;
using testsupport::Request;
Bytes ReadEeprom(uint8_t address);
Bytes WriteEeprom(uint8_t address, uint8_t value);
Bytes ReadFlash(uint16_t address, uint16_t value = 0);
Bytes WriteFlash(uint16_t address, uint16_t value);

// The requests with a write op (1 or 3).
std::vector<Bytes> Writes(const std::vector<Bytes>& requests);

} // namespace clitest
