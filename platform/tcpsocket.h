#pragma once

#include "platform/waitany.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Event;

enum class ConnectStatus {
    Connected,
    NoSuchHost, // the name resolves to no address
    Refused,    // every address refused the connection
    TimedOut,   // no address answered in time
    Stopped,    // an event ended the attempt
    Failed,     // anything else; the system's words in detail
};

// One TCP connection to a server, with TCP_NODELAY, so that a packet goes
// out the moment it is written. Every wait (resolving, connecting, waiting
// for input or for room to send) ends early when one of the events given
// is signalled. BSD sockets on POSIX, Winsock on Windows.
//
// Threads: Connect and Close belong to one owning thread, and not while
// another thread waits in WaitReadable or Send; one thread may wait for
// input and receive while another sends.
class TcpSocket {
public:
    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Resolves the host and connects to the first of its addresses that
    // takes the connection, all within timeoutMs.
    ConnectStatus Connect(const std::string& host, uint16_t port, int timeoutMs, Event* a, Event* b,
                          Event* c, std::string* detail);
    void Close();
    bool IsOpen() const;

    // Waits until something can be received (or the connection ended), an
    // event is signalled, or the time-out passes.
    WaitResult WaitReadable(Event* a, Event* b, Event* c, int timeoutMs);
    // Takes what has arrived, without waiting: the bytes received, 0 when
    // none is waiting, -1 when the server closed the connection or it broke.
    int Receive(uint8_t* buffer, int size);
    // Sends all the bytes, waiting at most timeoutMs for room; returns how
    // many went (fewer when an event, the time-out or a broken connection
    // ended it).
    int Send(const uint8_t* bytes, int count, int timeoutMs, Event* a, Event* b);

private:
    struct SystemState;
    std::unique_ptr<SystemState> m_system;
};

} // namespace platform
