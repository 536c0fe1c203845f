// The serial device on a POSIX tty: open with exclusive use, poll() for the
// reads and writes that the stop and shutdown events cut short.
#include "link/serialdevice.h"

#include "link/portname.h"
#include "link/serialline.h"
#include "link/systemconsole.h"
#include "platform/filesystem.h"
#include "platform/tickcount.h"
#include "platform/waitany.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Nothing beyond the descriptor.
struct CSerialDevice::SystemState {};

CSerialDevice::CSerialDevice(const std::string& portName) : m_portName(portName) {}

CSerialDevice::~CSerialDevice()
{
    Close();
}

namespace {

PortOpenError FromOpenErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR: return PortOpenError::NoSuchDevice;
    case EACCES:
    case EPERM:
    case EROFS: return PortOpenError::NoPermission;
    case EBUSY:
    case EWOULDBLOCK: return PortOpenError::InUse;
    case EISDIR:
    case ENOTTY:
    case EINVAL: return PortOpenError::NotSerialLine;
    default: return PortOpenError::Other;
    }
}

// The system's consoles and this process's own terminal are terminals but
// not lines to a controller: taking one over in raw mode would wreck the
// session the technician is typing in.
bool IsConsoleOrOwnTerminal(const struct stat& device)
{
    constexpr unsigned kVirtualConsoles = 4; // minors 0-63; 64 on are ttyS
    constexpr unsigned kTerminalAliases = 5; // /dev/tty, /dev/console, /dev/ptmx
    const unsigned major = ::major(device.st_rdev);
    const unsigned minor = ::minor(device.st_rdev);
    if ((major == kVirtualConsoles && minor < 64) || (major == kTerminalAliases && minor <= 2))
        return true;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat own {};
        if (::isatty(fd) == 1 && ::fstat(fd, &own) == 0 && S_ISCHR(own.st_mode) &&
            own.st_rdev == device.st_rdev)
            return true;
    }
    return false;
}

PortOpenError Refuse(int fd, PortOpenError error, int systemError, std::string* detail)
{
    if (detail != nullptr)
        *detail = error == PortOpenError::Other ? platform::ErrorText(systemError) : "";
    if (fd >= 0)
        ::close(fd);
    return error;
}

} // namespace

PortOpenError CSerialDevice::Open(const LineWaits&, std::string* detail)
{
    const std::string path = DevicePathFor(m_portName);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return Refuse(-1, FromOpenErrno(error), error, detail);
    }
    struct stat device {};
    if (::fstat(fd, &device) != 0 || !S_ISCHR(device.st_mode) || IsConsoleOrOwnTerminal(device))
        return Refuse(fd, PortOpenError::NotSerialLine, 0, detail);
    if (IsSystemConsole(::major(device.st_rdev), ::minor(device.st_rdev)))
        return Refuse(fd, PortOpenError::SystemConsole, 0, detail);
    // The device is not shared: TIOCEXCL keeps other users out, and flock
    // also keeps out root (which TIOCEXCL lets through) and this process's
    // own second opening.
    if (ioctl(fd, TIOCEXCL) != 0) {
        const int error = errno;
        return Refuse(fd, FromOpenErrno(error), error, detail);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // The exclusive flag is the tty's; the holder must keep it.
        return Refuse(fd, error == EWOULDBLOCK ? PortOpenError::InUse : FromOpenErrno(error), error,
                      detail);
    }
    if (!serialline::ConfigureRaw(fd)) {
        const int error = errno;
        ioctl(fd, TIOCNXCL);
        return Refuse(fd, FromOpenErrno(error), error, detail);
    }
    // The driver's queues have fixed sizes on this platform (the tty layer
    // holds several kilobytes each way, far more than a packet), so there
    // are no queue sizes to set.
    // Whatever the line held before (a reply to an earlier program's last
    // request) is no answer to anything this port will ask.
    serialline::Flush(fd);
    m_handle.store(fd);
    return PortOpenError::None;
}

void CSerialDevice::Close()
{
    const int fd = m_handle.exchange(-1);
    if (fd >= 0) {
        serialline::Flush(fd);
        // The exclusive flag belongs to the tty, not to this descriptor; a
        // pseudo-terminal kept open by its other side would keep refusing
        // everyone but root after we are gone.
        ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
}

CLine::ReadStatus CSerialDevice::Read(uint8_t* buffer, int size, int& count, int timeoutMs,
                                      const LineWaits& waits, std::unique_lock<std::mutex>& rx)
{
    const int fd = m_handle.load();
    if (fd < 0)
        return ReadStatus::Ended;

    // With VMIN = VTIME = 0 a tty read() returns 0 at once when nothing is
    // waiting, so the line is polled first; a 0 from a line that poll()
    // called readable is a hang-up (the far end of a pty closed, an adapter
    // pulled), an ended line rather than an empty read, or the reader would
    // spin. Input discarded between the poll and the read leaves nothing to
    // read either, which the port tells from a hang-up by the input
    // generation.
    const platform::WaitResult r =
        platform::WaitAny({waits.owner, waits.stop}, {{fd, POLLIN}}, timeoutMs);
    if (r.status == platform::WaitStatus::Timeout)
        return ReadStatus::Empty;
    if (r.status != platform::WaitStatus::Fd)
        return ReadStatus::Stopped;
    rx.lock();
    ssize_t n;
    do {
        n = ::read(fd, buffer, static_cast<size_t>(size));
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        count = static_cast<int>(n);
        return ReadStatus::Bytes;
    }
    if (n < 0 && errno == EAGAIN)
        return ReadStatus::Empty;
    return ReadStatus::Ended;
}

void CSerialDevice::DiscardInput()
{
    const platform::NativeHandle handle = m_handle.load();
    if (handle != platform::kNoHandle)
        serialline::DiscardInput(handle);
}

int CSerialDevice::Write(const uint8_t* bytes, int count, int timeoutMs, const LineWaits& waits)
{
    const int fd = m_handle.load();
    if (fd < 0 || count <= 0)
        return 0;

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
            platform::WaitAny({waits.owner, waits.stop}, {{fd, POLLOUT}}, timeoutMs - elapsed);
        if (r.status == platform::WaitStatus::Event || r.status == platform::WaitStatus::Failed)
            return 0;
        if (r.status == platform::WaitStatus::Fd && !(r.revents & POLLOUT))
            return written;
    }
    return written;
}

bool CSerialDevice::ReadSettings(uint8_t rtsApplied, LineSettings& out) const
{
    const platform::NativeHandle handle = m_handle.load();
    return handle != platform::kNoHandle && serialline::Read(handle, rtsApplied, out);
}

bool CSerialDevice::ApplySettings(const LineSettings& settings, const LineWaits&)
{
    const platform::NativeHandle handle = m_handle.load();
    return handle != platform::kNoHandle && serialline::Apply(handle, settings);
}
