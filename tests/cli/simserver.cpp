/*
 * Runs the simulator as a child process and reads back what reached it. The constructor takes the
 * pty's name from the child's first output line; the trace file the child writes is the one source
 * for the requests, parsed anew on every call and polled while waiting. The functions at the end
 * build expected packets in the same byte form, so tests can compare the two directly.
 */
#include "tests/cli/simserver.h"

#include "tests/support/eventually.h"

#include <csignal>
#include <fstream>
#include <sstream>

namespace clitest {

SimServer::SimServer(const std::vector<std::string>& extraArgs)
{
    // Each way out before the PTY line has been read leaves m_pty empty, which Ok() reports as
    // failure.
    if (!m_dir.Ok())
        return;
    m_tracePath = m_dir.File("trace.txt");
    std::vector<std::string> args = {"--trace", m_tracePath, "--frozen"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    m_process = std::make_unique<testsupport::ChildProcess>(DYNASKOP_SIM_BINARY, args);
    if (!m_process->Started())
        return;
    // "PTY /dev/pts/5" gives "/dev/pts/5"; no line within ten seconds, or another one, gives no
    // name.
    const std::optional<std::string> line = m_process->ReadLine(10000);
    if (line && line->rfind("PTY ", 0) == 0)
        m_pty = line->substr(4);
}

void SimServer::Stop()
{
    if (!m_process)
        return;
    m_process->Signal(SIGTERM);
    m_process->Wait(10000);
}

void SimServer::Signal(int signal)
{
    if (m_process)
        m_process->Signal(signal);
}

std::vector<Bytes> SimServer::Requests() const
{
    // Each line: "SECONDS.MICROS KIND XX XX ...", the bytes in hex.
    std::vector<Bytes> requests;
    std::ifstream file(m_tracePath);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string time, kind;
        fields >> time >> kind;
        if (kind != "request")
            continue;
        Bytes bytes;
        std::string hex;
        while (fields >> hex)
            bytes.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
        requests.push_back(bytes);
    }
    return requests;
}

std::vector<Bytes> SimServer::WaitForRequests(std::size_t count, int timeoutMs) const
{
    std::vector<Bytes> requests;
    testsupport::Eventually(
        [&] {
            // Assigned outside the lambda, so after a timeout the caller still gets the requests
            // that did arrive and must check their number.
            requests = Requests();
            return requests.size() >= count;
        },
        timeoutMs);
    return requests;
}

Bytes ReadEeprom(uint8_t address)
{
    return Request(2, address);
}

Bytes WriteEeprom(uint8_t address, uint8_t value)
{
    return Request(3, address, 0, value);
}

Bytes ReadFlash(uint16_t address, uint16_t value)
{
    // Address and value go low byte first: 0x1234 becomes 0x34, 0x12.
    return Request(0, static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8),
                   static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8));
}

Bytes WriteFlash(uint16_t address, uint16_t value)
{
    return Request(1, static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8),
                   static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8));
}

std::vector<Bytes> Writes(const std::vector<Bytes>& requests)
{
    std::vector<Bytes> writes;
    for (const Bytes& r : requests)
        if (r.size() == 7 && (r[1] == 1 || r[1] == 3))
            writes.push_back(r);
    return writes;
}

} // namespace clitest
