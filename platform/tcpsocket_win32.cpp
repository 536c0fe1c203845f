// A TCP connection on Winsock. The socket's network events (connected,
// readable, closed) signal an event object that is waited on beside the
// stop events; a send that finds no room looks again in short slices.
#include "platform/tcpsocket.h"

#include "platform/boundedcall.h"
#include "platform/event.h"
#include "platform/tickcount.h"
#include "platform/win32text.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

struct TcpSocket::SystemState {
    std::atomic<SOCKET> socket{INVALID_SOCKET};
    WSAEVENT network = WSACreateEvent();
    // The server's close was reported; it is reported once, and the reader
    // must still see it after the bytes that came before it.
    std::atomic<bool> closed{false};

    ~SystemState() { WSACloseEvent(network); }
};

namespace {

constexpr int kSendSliceMs = 20;

struct Address {
    sockaddr_storage address{};
    int length = 0;
    int family = 0;
};

struct Resolution {
    std::mutex lock; //!< guards status and addresses against the caller's read after a late end
    int status = WSANO_RECOVERY;
    std::vector<Address> addresses;
};

bool StartWinsock()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

int RemainingMs(uint64_t start, int timeoutMs)
{
    const uint64_t elapsed = TickCount() - start;
    return elapsed >= static_cast<uint64_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(elapsed);
}

bool Signalled(Event* e)
{
    return e != nullptr && e->IsSet();
}

// One address: 0 once connected, else the Winsock error that refused it
// (WSAETIMEDOUT when the time ran out, WSAECANCELLED when an event ended it).
int ConnectOne(SOCKET s, WSAEVENT network, const Address& to, int timeoutMs, Event* a, Event* b,
               Event* c)
{
    if (WSAEventSelect(s, network, FD_CONNECT) != 0)
        return WSAGetLastError();
    if (::connect(s, reinterpret_cast<const sockaddr*>(&to.address), to.length) == 0)
        return 0;
    if (WSAGetLastError() != WSAEWOULDBLOCK)
        return WSAGetLastError();
    const WaitResult r = WaitAny({a, b, c}, {{static_cast<NativeHandle>(network), 0}}, timeoutMs);
    if (r.status == WaitStatus::Timeout)
        return WSAETIMEDOUT;
    if (r.status != WaitStatus::Fd)
        return WSAECANCELLED;
    WSANETWORKEVENTS happened{};
    if (WSAEnumNetworkEvents(s, network, &happened) != 0)
        return WSAGetLastError();
    if (!(happened.lNetworkEvents & FD_CONNECT))
        return WSAETIMEDOUT;
    return happened.iErrorCode[FD_CONNECT_BIT];
}

} // namespace

TcpSocket::TcpSocket() : m_system(std::make_unique<SystemState>()) {}

TcpSocket::~TcpSocket()
{
    Close();
}

ConnectStatus TcpSocket::Connect(const std::string& host, uint16_t port, int timeoutMs, Event* a,
                                 Event* b, Event* c, std::string* detail)
{
    Close();
    if (!StartWinsock()) {
        if (detail != nullptr)
            *detail = win32::ErrorText(static_cast<unsigned long>(WSAGetLastError()));
        return ConnectStatus::Failed;
    }
    const uint64_t start = TickCount();
    auto resolution = std::make_shared<Resolution>();
    const BoundedStatus resolved = RunBounded(
        [resolution, host, port] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_protocol = IPPROTO_TCP;
            addrinfo* found = nullptr;
            const int status =
                ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
            std::lock_guard<std::mutex> guard(resolution->lock);
            resolution->status = status;
            for (addrinfo* ai = found; status == 0 && ai != nullptr; ai = ai->ai_next) {
                Address address;
                std::memcpy(&address.address, ai->ai_addr, ai->ai_addrlen);
                address.length = static_cast<int>(ai->ai_addrlen);
                address.family = ai->ai_family;
                resolution->addresses.push_back(address);
            }
            if (found != nullptr)
                ::freeaddrinfo(found);
        },
        timeoutMs, a, b, c);
    if (resolved == BoundedStatus::TimedOut)
        return ConnectStatus::TimedOut;
    if (resolved == BoundedStatus::Stopped)
        return ConnectStatus::Stopped;
    std::vector<Address> addresses;
    {
        std::lock_guard<std::mutex> guard(resolution->lock);
        if (resolution->status != 0)
            return ConnectStatus::NoSuchHost;
        addresses = resolution->addresses;
    }

    bool refused = false;
    bool timedOut = false;
    int otherError = 0;
    for (const Address& address : addresses) {
        const SOCKET s = ::socket(address.family, SOCK_STREAM, IPPROTO_TCP);
        if (s == INVALID_SOCKET) {
            otherError = WSAGetLastError();
            continue;
        }
        const int error =
            ConnectOne(s, m_system->network, address, RemainingMs(start, timeoutMs), a, b, c);
        if (error == 0 && WSAEventSelect(s, m_system->network, FD_READ | FD_CLOSE) == 0) {
            const BOOL on = TRUE;
            ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                         sizeof on);
            m_system->closed.store(false);
            m_system->socket.store(s);
            return ConnectStatus::Connected;
        }
        ::closesocket(s);
        if (error == WSAECANCELLED)
            return ConnectStatus::Stopped;
        refused = refused || error == WSAECONNREFUSED;
        timedOut = timedOut || error == WSAETIMEDOUT;
        if (error != WSAECONNREFUSED && error != WSAETIMEDOUT)
            otherError = error;
        if (RemainingMs(start, timeoutMs) == 0)
            break;
    }
    // One address that refused says more than another that did not answer.
    if (refused)
        return ConnectStatus::Refused;
    if (timedOut || otherError == 0)
        return ConnectStatus::TimedOut;
    if (detail != nullptr)
        *detail = win32::ErrorText(static_cast<unsigned long>(otherError));
    return ConnectStatus::Failed;
}

void TcpSocket::Close()
{
    const SOCKET s = m_system->socket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET)
        ::closesocket(s);
    WSAResetEvent(m_system->network);
}

bool TcpSocket::IsOpen() const
{
    return m_system->socket.load() != INVALID_SOCKET;
}

WaitResult TcpSocket::WaitReadable(Event* a, Event* b, Event* c, int timeoutMs)
{
    const SOCKET s = m_system->socket.load();
    if (s == INVALID_SOCKET || m_system->closed.load())
        return {WaitStatus::Fd};
    const WaitResult r =
        WaitAny({a, b, c}, {{static_cast<NativeHandle>(m_system->network), 0}}, timeoutMs);
    if (r.status == WaitStatus::Fd) {
        // Clears the event; a recv that leaves bytes behind signals it again.
        WSANETWORKEVENTS happened{};
        if (WSAEnumNetworkEvents(s, m_system->network, &happened) == 0 &&
            (happened.lNetworkEvents & FD_CLOSE))
            m_system->closed.store(true);
    }
    return r;
}

int TcpSocket::Receive(uint8_t* buffer, int size)
{
    const SOCKET s = m_system->socket.load();
    if (s == INVALID_SOCKET)
        return -1;
    const int n = ::recv(s, reinterpret_cast<char*>(buffer), size, 0);
    if (n > 0)
        return n;
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
        return m_system->closed.load() ? -1 : 0;
    return -1;
}

int TcpSocket::Send(const uint8_t* bytes, int count, int timeoutMs, Event* a, Event* b)
{
    const SOCKET s = m_system->socket.load();
    if (s == INVALID_SOCKET)
        return 0;
    const uint64_t start = TickCount();
    int sent = 0;
    while (sent < count) {
        const int n = ::send(s, reinterpret_cast<const char*>(bytes + sent), count - sent, 0);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK)
            return sent;
        const int remaining = RemainingMs(start, timeoutMs);
        if (remaining == 0 || Signalled(a) || Signalled(b))
            return sent;
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(s, &writable);
        const int slice = remaining < kSendSliceMs ? remaining : kSendSliceMs;
        timeval wait{0, slice * 1000};
        ::select(0, nullptr, &writable, nullptr, &wait);
    }
    return sent;
}

} // namespace platform
