// A TCP connection on BSD sockets, each wait a poll() beside the events.
#include "platform/tcpsocket.h"

#include "platform/boundedcall.h"
#include "platform/filesystem.h"
#include "platform/tickcount.h"
#include "platform/waitany.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform {

struct TcpSocket::SystemState {
    std::atomic<int> fd{-1};
};

namespace {

struct Address {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0;
};

struct Resolution {
    std::mutex lock; //!< guards status and addresses against the caller's read after a late end
    int status = EAI_FAIL;
    std::vector<Address> addresses;
};

int RemainingMs(uint64_t start, int timeoutMs)
{
    const uint64_t elapsed = TickCount() - start;
    return elapsed >= static_cast<uint64_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(elapsed);
}

// One address: 0 once connected, else the errno that refused it
// (ETIMEDOUT when the time ran out, ECANCELED when an event ended it).
int ConnectOne(int fd, const Address& to, int timeoutMs, Event* a, Event* b, Event* c)
{
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to.address), to.length) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    const WaitResult r = WaitAny({a, b, c}, {{fd, POLLOUT}}, timeoutMs);
    if (r.status == WaitStatus::Timeout)
        return ETIMEDOUT;
    if (r.status != WaitStatus::Fd)
        return ECANCELED;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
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
    const uint64_t start = TickCount();
    auto resolution = std::make_shared<Resolution>();
    const BoundedStatus resolved = RunBounded(
        [resolution, host, port] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_NUMERICSERV;
            addrinfo* found = nullptr;
            const int status =
                ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
            std::lock_guard<std::mutex> guard(resolution->lock);
            resolution->status = status;
            for (addrinfo* ai = found; status == 0 && ai != nullptr; ai = ai->ai_next) {
                Address address;
                std::memcpy(&address.address, ai->ai_addr, ai->ai_addrlen);
                address.length = static_cast<socklen_t>(ai->ai_addrlen);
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
        if (resolution->status != 0) {
            if (resolution->status == EAI_SYSTEM) {
                if (detail != nullptr)
                    *detail = ErrorText(errno);
                return ConnectStatus::Failed;
            }
            return ConnectStatus::NoSuchHost;
        }
        addresses = resolution->addresses;
    }

    bool refused = false;
    bool timedOut = false;
    int otherError = 0;
    for (const Address& address : addresses) {
        const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            otherError = errno;
            continue;
        }
        const int error = ConnectOne(fd, address, RemainingMs(start, timeoutMs), a, b, c);
        if (error == 0) {
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            m_system->fd.store(fd);
            return ConnectStatus::Connected;
        }
        ::close(fd);
        if (error == ECANCELED)
            return ConnectStatus::Stopped;
        refused = refused || error == ECONNREFUSED;
        timedOut = timedOut || error == ETIMEDOUT;
        if (error != ECONNREFUSED && error != ETIMEDOUT)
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
        *detail = ErrorText(otherError);
    return ConnectStatus::Failed;
}

void TcpSocket::Close()
{
    const int fd = m_system->fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

bool TcpSocket::IsOpen() const
{
    return m_system->fd.load() >= 0;
}

WaitResult TcpSocket::WaitReadable(Event* a, Event* b, Event* c, int timeoutMs)
{
    return WaitAny({a, b, c}, {{m_system->fd.load(), POLLIN}}, timeoutMs);
}

int TcpSocket::Receive(uint8_t* buffer, int size)
{
    const int fd = m_system->fd.load();
    if (fd < 0)
        return -1;
    ssize_t n;
    do {
        n = ::recv(fd, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        // A server that sends a reply a byte at a time with Nagle's rule on
        // holds the rest until the first is acknowledged; the system's
        // delayed acknowledgement would make that a pause of 40 ms. Linux
        // turns quick acknowledgement off again by itself, so it is asked
        // after every read.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        return static_cast<int>(n);
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    return -1;
}

int TcpSocket::Send(const uint8_t* bytes, int count, int timeoutMs, Event* a, Event* b)
{
    const int fd = m_system->fd.load();
    if (fd < 0)
        return 0;
    const uint64_t start = TickCount();
    int sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(fd, bytes + sent, static_cast<size_t>(count - sent),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return sent;
        const int remaining = RemainingMs(start, timeoutMs);
        if (remaining == 0)
            return sent;
        const WaitResult r = WaitAny({a, b}, {{fd, POLLOUT}}, remaining);
        if (r.status != WaitStatus::Fd || !(r.revents & POLLOUT))
            return sent;
    }
    return sent;
}

} // namespace platform
