#include "serialport.h"

#include "link/serialline.h"
#include "platform/tickcount.h"
#include "platform/waitany.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

std::string DevicePathFor(const std::string& portName)
{
    if (portName.size() == 4 && std::toupper(static_cast<unsigned char>(portName[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(portName[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(portName[2])) == 'M' && portName[3] >= '1' &&
        portName[3] <= '9')
        return "/dev/ttyS" + std::to_string(portName[3] - '1');
    return portName;
}

CSerialPort::CSerialPort(const std::string& portName) : m_portName(portName) {}

CSerialPort::~CSerialPort()
{
    Close();
}

bool CSerialPort::SetPortName(const std::string& portName)
{
    Close();
    m_portName = portName;
    return true;
}

std::string CSerialPort::GetPortName() const
{
    return m_portName;
}

bool CSerialPort::Open()
{
    if (IsOpen())
        return false;
    const std::string path = DevicePathFor(m_portName);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The device is not shared: TIOCEXCL keeps other users out, and flock
    // also keeps out root (which TIOCEXCL lets through) and this process's
    // own second opening.
    if (ioctl(fd, TIOCEXCL) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    if (!serialline::ConfigureRaw(fd)) {
        ioctl(fd, TIOCNXCL);
        ::close(fd);
        return false;
    }
    // The driver's queues have fixed sizes on this platform (the tty layer
    // holds several kilobytes each way, far more than a packet), so there
    // are no queue sizes to set.
    m_baudRate.store(9600);
    m_bitsPerByte.store(10);
    m_rxLength = m_rxNext = 0;
    // A stop signal left over from the last reader must not end the next one.
    m_stop.Reset();
    m_fd.store(fd);
    return true;
}

bool CSerialPort::Close()
{
    StopReader();
    std::lock_guard<std::mutex> guard(m_writeLock);
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) {
        serialline::Flush(fd);
        // The exclusive flag belongs to the tty, not to this descriptor; a
        // pseudo-terminal kept open by its other side would keep refusing
        // everyone but root after we are gone.
        ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
    m_rxLength = m_rxNext = 0;
    return true;
}

bool CSerialPort::StartReader(std::function<int()> threadFunction)
{
    if (m_reader.joinable())
        StopReader();
    m_readerEnded.Reset();
    m_readerExitCode.store(0);
    try {
        m_reader = std::thread([this, fn = std::move(threadFunction)] {
            m_readerExitCode.store(fn());
            m_readerEnded.Set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

int CSerialPort::StopReader()
{
    if (!m_reader.joinable())
        return 0;
    // The stop event is auto-reset and a pending Write may take a signal
    // meant for the reader, so it is set again until the reader has ended.
    for (;;) {
        m_stop.Set();
        const platform::WaitResult r = platform::WaitAny({&m_readerEnded}, {}, 100);
        if (r.status == platform::WaitStatus::Event)
            break;
    }
    m_reader.join();
    m_stop.Reset();
    return m_readerExitCode.load();
}

CSerialPort::ReadResult CSerialPort::ReadByte(uint8_t& out)
{
    // One read() takes whatever the line holds; the bytes are then handed
    // out one at a time without a system call each.
    if (m_rxNext < m_rxLength) {
        out = m_rxBuffer[m_rxNext++];
        return ReadResult::Byte;
    }
    const int fd = m_fd.load();
    if (fd < 0)
        return ReadResult::Failed;

    // With VMIN = VTIME = 0 a tty read() returns 0 at once when nothing is
    // waiting, so the line is polled first; a 0 from a line that poll()
    // called readable is a hang-up (the far end of a pty closed, an adapter
    // pulled), an ended line rather than an empty read, or the reader would
    // spin.
    const platform::WaitResult r =
        platform::WaitAny({m_owner.load(), &m_stop}, {{fd, POLLIN}}, m_readTimeoutMs.load());
    if (r.status == platform::WaitStatus::Timeout)
        return ReadResult::Empty;
    if (r.status != platform::WaitStatus::Fd)
        return ReadResult::Failed;
    ssize_t n;
    do {
        n = ::read(fd, m_rxBuffer, sizeof m_rxBuffer);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        m_rxLength = static_cast<int>(n);
        m_rxNext = 1;
        out = m_rxBuffer[0];
        return ReadResult::Byte;
    }
    if (n < 0 && errno == EAGAIN)
        return ReadResult::Empty;
    return ReadResult::Failed;
}

int CSerialPort::WriteTimeoutMs(int count) const
{
    const uint64_t lineMs =
        static_cast<uint64_t>(count) * m_bitsPerByte.load() * 1000u / m_baudRate.load() + 1;
    return static_cast<int>(1000u + lineMs);
}

int CSerialPort::Write(const uint8_t* bytes, int count)
{
    std::lock_guard<std::mutex> guard(m_writeLock);
    const int fd = m_fd.load();
    if (fd < 0 || count <= 0)
        return 0;

    const int timeoutMs = WriteTimeoutMs(count);
    const uint64_t start = platform::TickCount();
    int written = 0;
    while (written < count) {
        const ssize_t n = ::write(fd, bytes + written, static_cast<size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return written;

        const int elapsed = static_cast<int>(platform::TickCount() - start);
        if (elapsed >= timeoutMs)
            return written;
        const platform::WaitResult r =
            platform::WaitAny({m_owner.load(), &m_stop}, {{fd, POLLOUT}}, timeoutMs - elapsed);
        if (r.status == platform::WaitStatus::Event || r.status == platform::WaitStatus::Failed)
            return 0;
        if (r.status == platform::WaitStatus::Fd && !(r.revents & POLLOUT))
            return written;
    }
    return written;
}

bool CSerialPort::GetLineSettings(LineSettings& out) const
{
    const int fd = m_fd.load();
    return fd >= 0 && serialline::Read(fd, out);
}

bool CSerialPort::SetLineSettings(const LineSettings& settings)
{
    const int fd = m_fd.load();
    if (fd < 0 || !serialline::Apply(fd, settings))
        return false;
    m_baudRate.store(settings.baudRate);
    // start bit, data bits, parity bit, stop bits
    m_bitsPerByte.store(1u + settings.byteSize + (settings.parity != 0 ? 1u : 0u) +
                        (settings.stopBits == 2 ? 2u : 1u));
    return true;
}
