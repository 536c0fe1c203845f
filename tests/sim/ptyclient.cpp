/*
 * Opens a pty slave as a raw, non-blocking terminal and moves bytes over it, with all waiting done
 * in poll(). Read is the base of the receiving side: ReadUntilQuiet repeats it until a whole
 * window stays empty, and ReadReply uses it to find a start byte and then the rest of the packet.
 * The descriptor is the only state kept between calls, so bytes not asked for stay in the terminal
 * for the next call.
 */
#include "tests/sim/ptyclient.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace simtest {

PtyClient::~PtyClient()
{
    Close();
}

bool PtyClient::Open(const std::string& path)
{
    Close();
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_NONBLOCK makes a
    // full line show up as EAGAIN in Write instead of blocking there.
    m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    termios tio;
    if (tcgetattr(m_fd, &tio) != 0) {
        Close();
        return false;
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(m_fd, TCSANOW, &tio);
    // Only what waits for the tool: flushing output on a pty slave would
    // also throw away bytes the simulator has not read yet.
    tcflush(m_fd, TCIFLUSH);
    return true;
}

void PtyClient::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

void PtyClient::Write(const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{m_fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            // Other errors end the write without a report; the caller notices by the reply that
            // does not come.
            return;
        }
    }
}

Bytes PtyClient::Read(std::size_t count, int timeoutMs, std::vector<uint64_t>* arrivals)
{
    Bytes out;
    const uint64_t end = NowMicros() + static_cast<uint64_t>(timeoutMs) * 1000;
    while (out.size() < count) {
        const uint64_t now = NowMicros();
        if (now >= end)
            break;
        pollfd p{m_fd, POLLIN, 0};
        // Rounded up to whole milliseconds: 1500 µs left gives 2, and 1 µs gives 1 rather than a 0
        // that would make the loop spin.
        const int rc = poll(&p, 1, static_cast<int>((end - now + 999) / 1000));
        if (rc <= 0 || !(p.revents & POLLIN))
            break;
        uint8_t buffer[256];
        // Never takes more than was asked for: a count of 300 is read as at most 256 and then the
        // remainder, and later bytes wait for the next call.
        const std::size_t want = std::min(sizeof buffer, count - out.size());
        const ssize_t n = read(m_fd, buffer, want);
        if (n <= 0)
            break;
        // Bytes fetched by one read() share one time.
        const uint64_t at = NowMicros();
        for (ssize_t i = 0; i < n; ++i) {
            out.push_back(buffer[i]);
            if (arrivals)
                arrivals->push_back(at);
        }
    }
    return out;
}

Bytes PtyClient::ReadUntilQuiet(int quietMs)
{
    Bytes out;
    for (;;) {
        Bytes more = Read(4096, quietMs);
        if (more.empty())
            return out;
        out.insert(out.end(), more.begin(), more.end());
    }
}

std::optional<Bytes> PtyClient::ReadReply(int timeoutMs, std::size_t* skipped)
{
    const uint64_t end = NowMicros() + static_cast<uint64_t>(timeoutMs) * 1000;
    std::size_t before = 0;
    const auto left = [&] {
        const uint64_t now = NowMicros();
        return now >= end ? 0 : static_cast<int>((end - now + 999) / 1000);
    };
    for (;;) {
        Bytes b = Read(1, left());
        if (b.empty())
            return std::nullopt;
        if (b[0] == 0xB5)
            break;
        ++before;
    }
    // The rest of the packet gets only what the search for the start byte left of the time-out. On
    // failure the bytes read so far are dropped and skipped is not set.
    Bytes rest = Read(6, left());
    if (rest.size() < 6)
        return std::nullopt;
    if (skipped)
        *skipped = before;
    Bytes packet{0xB5};
    packet.insert(packet.end(), rest.begin(), rest.end());
    return packet;
}

bool SumsToZero(const Bytes& packet)
{
    // The sum is taken modulo 256: 0xB5 + 0x4B is 256 and passes, 0xB5 + 0x4A is 255 and does not.
    unsigned sum = 0;
    for (uint8_t b : packet)
        sum += b;
    return sum % 256 == 0;
}

} // namespace simtest
