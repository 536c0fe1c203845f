// The line on a TCP port of 127.0.0.1, for Windows, which has no pty. The
// port listens for the whole time the line is open and takes one
// connection at a time: the tool's opening of the port connects, its
// closing ends the connection, and the next opening is taken the same way.
// A newer connection replaces an older one, as a reopened port would.
//
// The listening socket and the connection signal one event object, which
// the line thread waits on; Serviced then looks at what each reported.
#include "sim/simline.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>

namespace sim {

struct SimLine::SystemState {
    bool started = false; // WSAStartup done
    SOCKET listening = INVALID_SOCKET;
    SOCKET connection = INVALID_SOCKET;
    WSAEVENT network = WSA_INVALID_EVENT;
    std::string portName;
    std::atomic<bool> halted{false}; // what the tool sends is dropped

    void Drop()
    {
        if (connection != INVALID_SOCKET)
            ::closesocket(connection);
        connection = INVALID_SOCKET;
    }
};

namespace {

bool Fail(std::string* error, const char* what)
{
    if (error)
        *error = std::string(what) + ": Winsock error " + std::to_string(WSAGetLastError());
    return false;
}

} // namespace

SimLine::SimLine() : m_system(std::make_unique<SystemState>()) {}

SimLine::~SimLine()
{
    Close();
}

bool SimLine::Open(std::string* error)
{
    Close();
    SystemState& s = *m_system;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return Fail(error, "WSAStartup");
    s.started = true;
    s.network = WSACreateEvent();
    s.listening = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s.network == WSA_INVALID_EVENT || s.listening == INVALID_SOCKET) {
        Fail(error, "socket");
        Close();
        return false;
    }
    // Loopback only, on a port the system picks.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int length = sizeof address;
    if (::bind(s.listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s.listening, 4) != 0 ||
        ::getsockname(s.listening, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        WSAEventSelect(s.listening, s.network, FD_ACCEPT) != 0) {
        Fail(error, "listen on 127.0.0.1");
        Close();
        return false;
    }
    s.portName = "socket://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    return true;
}

void SimLine::Close()
{
    SystemState& s = *m_system;
    s.Drop();
    if (s.listening != INVALID_SOCKET)
        ::closesocket(s.listening);
    s.listening = INVALID_SOCKET;
    if (s.network != WSA_INVALID_EVENT)
        WSACloseEvent(s.network);
    s.network = WSA_INVALID_EVENT;
    s.portName.clear();
    s.halted.store(false);
    if (s.started)
        WSACleanup();
    s.started = false;
}

std::string SimLine::PortName() const
{
    return m_system->portName;
}

void SimLine::HaltToolOutput(bool halted) const
{
    m_system->halted.store(halted);
}

platform::WaitFd SimLine::WaitHandle(bool) const
{
    return {static_cast<platform::NativeHandle>(m_system->network), 0};
}

bool SimLine::Serviced(short)
{
    SystemState& s = *m_system;
    // Reset before looking, so that whatever either socket reports after
    // the look signals the event again.
    WSAResetEvent(s.network);
    WSANETWORKEVENTS happened{};
    if (s.connection != INVALID_SOCKET &&
        WSAEnumNetworkEvents(s.connection, nullptr, &happened) == 0 &&
        (happened.lNetworkEvents & FD_CLOSE))
        s.Drop();
    happened = {};
    if (WSAEnumNetworkEvents(s.listening, nullptr, &happened) != 0)
        return false;
    if (happened.lNetworkEvents & FD_ACCEPT) {
        const SOCKET taken = ::accept(s.listening, nullptr, nullptr);
        if (taken != INVALID_SOCKET) {
            s.Drop();
            s.connection = taken;
            const BOOL on = TRUE;
            ::setsockopt(taken, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                         sizeof on);
            WSAEventSelect(taken, s.network, FD_READ | FD_WRITE | FD_CLOSE);
        }
    }
    return true;
}

int SimLine::Read(uint8_t* buffer, int size)
{
    SystemState& s = *m_system;
    if (s.connection == INVALID_SOCKET)
        return 0;
    int n;
    while ((n = ::recv(s.connection, reinterpret_cast<char*>(buffer), size, 0)) > 0) {
        if (!s.halted.load())
            return n;
    }
    // The tool closed the port (0), or the connection broke: the line waits
    // for the next opening.
    if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
        s.Drop();
    return 0;
}

int SimLine::Write(const uint8_t* bytes, int count)
{
    SystemState& s = *m_system;
    if (s.connection == INVALID_SOCKET)
        return count;
    const int n = ::send(s.connection, reinterpret_cast<const char*>(bytes), count, 0);
    if (n >= 0)
        return n;
    if (WSAGetLastError() == WSAEWOULDBLOCK)
        return 0;
    s.Drop();
    return count;
}

} // namespace sim
