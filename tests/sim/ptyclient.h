#pragma once

#include "tests/support/childprocess.h"
#include "tests/support/packetbytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simtest {

using testsupport::Bytes;

// The tool's end of the line, as plainly as POSIX allows: the slave opened
// raw, bytes written and read with poll() time-outs. Deliberately nothing
// from the link, so that these tests check the simulator on its own.
class PtyClient {
public:
    PtyClient() = default;
    ~PtyClient();
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool Open(const std::string& path);
    void Close();
    int Fd() const { return m_fd; }

    void Write(const Bytes& bytes);

    // Reads until count bytes have come or timeoutMs has passed since the
    // call; returns what came. When arrivals is given, each byte's read time
    // (microseconds, CLOCK_MONOTONIC) is appended to it.
    Bytes Read(std::size_t count, int timeoutMs, std::vector<uint64_t>* arrivals = nullptr);

    // Everything that arrives until nothing has come for quietMs.
    Bytes ReadUntilQuiet(int quietMs);

    // Skips bytes until a reply start byte, then reads the rest of a 7-byte
    // packet. skipped counts the bytes before it.
    std::optional<Bytes> ReadReply(int timeoutMs, std::size_t* skipped = nullptr);

private:
    int m_fd = -1;
};

using testsupport::Reply;
using testsupport::Request;
bool SumsToZero(const Bytes& packet);

using testsupport::NowMicros;

} // namespace simtest
