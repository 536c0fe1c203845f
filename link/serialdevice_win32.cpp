// The serial device on Windows: the device opened without sharing for
// overlapped reads and writes, each waited for together with the port's
// stop event and the owner's shutdown event, and cancelled (CancelIoEx)
// when one of those ends the wait.
//
// A read asks for one byte with a total time-out, which every driver keeps
// (also Wine's on a pseudo-terminal, where WaitCommEvent does not work and
// a read without a total time-out never ends without data); once a byte is
// there, ClearCommError tells how many more are queued, and those are
// taken at once.
#include "link/serialdevice.h"

#include "link/portname.h"
#include "link/serialline.h"
#include "platform/filesystem.h"
#include "platform/manualresetevent.h"
#include "platform/tickcount.h"
#include "platform/waitany.h"
#include "platform/win32text.h"

#include <cctype>
#include <windows.h>

struct CSerialDevice::SystemState {
    // Overlapped records need a manual-reset event; each direction has its
    // own, so a read and a write may be pending together. ReadFile and
    // WriteFile reset the event themselves as they start.
    platform::ManualResetEvent readDone;
    platform::ManualResetEvent writeDone;
    // The read of the first byte. Its status tells a discard, without asking
    // the system, whether the read has taken a byte that the reader has not
    // kept yet.
    OVERLAPPED firstByte{};
    // Under the input lock: the first-byte read is started and its bytes
    // not yet kept or dropped.
    bool readInFlight = false;
    // Input was discarded after the read had taken its byte and before the
    // reader kept it: that byte is of the old input. Under the input lock.
    bool readIsStale = false;
    // The read time-out the device was last given, so a new one is applied
    // before the next read.
    int appliedReadTimeoutMs = -1;
};

namespace {

// How long bytes that the driver holds already may take to be handed over.
constexpr int kQueuedReadMs = 100;

HANDLE Native(platform::NativeHandle handle)
{
    return static_cast<HANDLE>(handle);
}

PortOpenError FromOpenError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT: return PortOpenError::NoSuchDevice;
    // A COM port that another program holds answers "access denied".
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: return PortOpenError::InUse;
    case ERROR_DIRECTORY:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: return PortOpenError::NotSerialLine;
    default: return PortOpenError::Other;
    }
}

// The console is a character device too, and no line to a controller;
// taking it over would wreck the session the technician is typing in.
bool IsConsoleName(std::string name)
{
    if (name.rfind("\\\\.\\", 0) == 0)
        name.erase(0, 4);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "CON" || name == "CONIN$" || name == "CONOUT$";
}

PortOpenError Refuse(HANDLE h, PortOpenError error, DWORD systemError, std::string* detail)
{
    if (detail != nullptr)
        *detail = error == PortOpenError::Other ? platform::win32::ErrorText(systemError) : "";
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return error;
}

bool SetReadTimeouts(HANDLE h, int readTimeoutMs)
{
    COMMTIMEOUTS timeouts{};
    if (readTimeoutMs == 0) {
        // Whatever is waiting, at once, as a read of a POSIX line does.
        timeouts.ReadIntervalTimeout = MAXDWORD;
    } else if (readTimeoutMs > 0) {
        timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(readTimeoutMs);
    }
    // All zero for a negative time-out: the read waits for its byte.
    // Writes are bounded by the port's own wait, which can also cancel them.
    return SetCommTimeouts(h, &timeouts) != 0;
}

// A read that the driver ended by its time-out; Wine reports it as a
// failure with ERROR_TIMEOUT rather than as a read of no bytes, and a
// driver may report STATUS_IO_TIMEOUT (ERROR_SEM_TIMEOUT).
bool IsEmptyRead(DWORD error)
{
    return error == ERROR_TIMEOUT || error == WAIT_TIMEOUT || error == ERROR_SEM_TIMEOUT;
}

// Waits for an overlapped operation, or until the stop or shutdown event or
// the time-out ends the wait, in which case it is cancelled. Returns the
// bytes moved, or -1 with error set; a cancelled operation may still have
// moved some bytes, which are counted.
int Finish(HANDLE h, OVERLAPPED& request, platform::Event* owner, platform::Event& stop,
           platform::Event& done, int timeoutMs, DWORD& error, bool& interrupted)
{
    interrupted = false;
    const platform::WaitResult r =
        platform::WaitAny({owner, &stop}, {{done.Handle(), 0}}, timeoutMs);
    const bool timedOut = r.status == platform::WaitStatus::Timeout;
    if (r.status != platform::WaitStatus::Fd) {
        interrupted = !timedOut;
        CancelIoEx(h, &request);
    }
    // A cancelled request is always completed by the driver, so this wait
    // ends; the request and its buffer must not go before it does.
    DWORD moved = 0;
    if (GetOverlappedResult(h, &request, &moved, TRUE))
        return static_cast<int>(moved);
    error = GetLastError();
    // Aborted by the time-out here is an empty read; aborted by the driver
    // itself (an adapter pulled) is a line that went.
    if (error == ERROR_OPERATION_ABORTED && timedOut)
        error = ERROR_TIMEOUT;
    return moved > 0 ? static_cast<int>(moved) : -1;
}

} // namespace

CSerialDevice::CSerialDevice(const std::string& portName)
    : m_portName(portName), m_system(std::make_unique<SystemState>())
{
}

CSerialDevice::~CSerialDevice()
{
    Close();
}

PortOpenError CSerialDevice::Open(const LineWaits&, std::string* detail)
{
    if (IsConsoleName(m_portName))
        return Refuse(INVALID_HANDLE_VALUE, PortOpenError::NotSerialLine, 0, detail);
    const std::wstring path = platform::win32::Wide(DevicePathFor(m_portName));
    // No sharing: a port another program (or this one) holds is refused.
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder is refused as "access denied" too, like a port in use.
        if (platform::IsDirectory(DevicePathFor(m_portName)))
            return Refuse(h, PortOpenError::NotSerialLine, error, detail);
        return Refuse(h, FromOpenError(error), error, detail);
    }
    // A plain file or a console opens too, but is no line to a controller.
    if (GetFileType(h) != FILE_TYPE_CHAR || !serialline::ConfigureRaw(h))
        return Refuse(h, PortOpenError::NotSerialLine, 0, detail);
    // The port's read time-out as it opens; a read applies another.
    constexpr int kOpeningReadTimeoutMs = 5000;
    if (!SetReadTimeouts(h, kOpeningReadTimeoutMs)) {
        const DWORD error = GetLastError();
        return Refuse(h, PortOpenError::NotSerialLine, error, detail);
    }
    m_system->appliedReadTimeoutMs = kOpeningReadTimeoutMs;
    // Whatever the line held before is no answer to anything this port
    // will ask.
    serialline::Flush(h);
    DWORD errors = 0;
    ClearCommError(h, &errors, nullptr);
    m_handle.store(h);
    return PortOpenError::None;
}

void CSerialDevice::Close()
{
    const HANDLE h = Native(m_handle.exchange(platform::kNoHandle));
    if (h != nullptr) {
        serialline::Flush(h);
        CloseHandle(h);
    }
}

CLine::ReadStatus CSerialDevice::Read(uint8_t* buffer, int size, int& count, int timeoutMs,
                                      const LineWaits& waits, std::unique_lock<std::mutex>& rx)
{
    const HANDLE h = Native(m_handle.load());
    if (h == nullptr)
        return ReadStatus::Ended;
    SystemState& system = *m_system;
    if (timeoutMs != system.appliedReadTimeoutMs) {
        if (!SetReadTimeouts(h, timeoutMs))
            return ReadStatus::Stopped;
        system.appliedReadTimeoutMs = timeoutMs;
    }

    // The input lock is not held while the read waits. A discard meanwhile
    // either finds the read still pending (its byte, when it comes, is new
    // input) or finds it done (see readIsStale).
    uint8_t first = 0;
    OVERLAPPED& request = system.firstByte;
    {
        rx.lock();
        request = OVERLAPPED{};
        request.Internal = STATUS_PENDING;
        request.hEvent = static_cast<HANDLE>(system.readDone.Handle());
        system.readInFlight = true;
        system.readIsStale = false;
        rx.unlock();
    }
    DWORD got = 0;
    DWORD error = 0;
    bool interrupted = false;
    if (ReadFile(h, &first, 1, &got, &request)) {
        count = static_cast<int>(got);
    } else if ((error = GetLastError()) == ERROR_IO_PENDING) {
        // The driver's time-out ends the read; the wait's own is a margin
        // for a driver that does not keep it.
        count = Finish(h, request, waits.owner, *waits.stop, system.readDone,
                       timeoutMs < 0 ? -1 : timeoutMs + 1000, error, interrupted);
    } else {
        count = -1;
    }
    rx.lock();
    system.readInFlight = false;
    if (interrupted)
        return ReadStatus::Stopped;
    if (count == 0 || (count < 0 && IsEmptyRead(error)))
        return ReadStatus::Empty;
    if (count < 0)
        return ReadStatus::Ended;
    if (system.readIsStale)
        return ReadStatus::Empty;
    buffer[0] = first;
    int kept = 1;
    DWORD errors = 0;
    COMSTAT status{};
    if (ClearCommError(h, &errors, &status) && status.cbInQue > 0) {
        const DWORD room = static_cast<DWORD>(size - 1);
        const DWORD more = status.cbInQue < room ? status.cbInQue : room;
        OVERLAPPED rest{};
        rest.hEvent = static_cast<HANDLE>(system.readDone.Handle());
        DWORD moved = 0;
        // The bytes are queued already, so the read ends at once; the wait
        // (under the input lock) is bounded all the same, and short.
        if (ReadFile(h, buffer + 1, more, &moved, &rest))
            kept += static_cast<int>(moved);
        else if (GetLastError() == ERROR_IO_PENDING) {
            DWORD restError = 0;
            bool restInterrupted = false;
            const int n = Finish(h, rest, waits.owner, *waits.stop, system.readDone, kQueuedReadMs,
                                 restError, restInterrupted);
            if (n > 0)
                kept += n;
        }
    }
    count = kept;
    return ReadStatus::Bytes;
}

void CSerialDevice::DiscardInput()
{
    const HANDLE h = Native(m_handle.load());
    if (h != nullptr) {
        serialline::DiscardInput(h);
        if (m_system->readInFlight && HasOverlappedIoCompleted(&m_system->firstByte))
            m_system->readIsStale = true;
    }
}

int CSerialDevice::Write(const uint8_t* bytes, int count, int timeoutMs, const LineWaits& waits)
{
    const HANDLE h = Native(m_handle.load());
    if (h == nullptr || count <= 0)
        return 0;
    SystemState& system = *m_system;
    DWORD errors = 0;
    ClearCommError(h, &errors, nullptr);
    OVERLAPPED request{};
    request.hEvent = static_cast<HANDLE>(system.writeDone.Handle());
    DWORD written = 0;
    if (WriteFile(h, bytes, static_cast<DWORD>(count), &written, &request))
        return static_cast<int>(written);
    if (GetLastError() != ERROR_IO_PENDING)
        return 0;
    DWORD error = 0;
    bool interrupted = false;
    const int n = Finish(h, request, waits.owner, *waits.stop, system.writeDone, timeoutMs, error,
                         interrupted);
    if (interrupted)
        return 0;
    return n > 0 ? n : 0;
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
