/*
 * Runs a scriptable serial server on the loopback interface, relaying bytes between one TCP client
 * at a time and an optional serial device. Start opens the descriptors and launches a thread that
 * accepts clients in Serve and relays in ServeConnection; FromClient undoes the Telnet framing and
 * Answer replies to COM port commands. The test's thread reaches the serving thread through a wake
 * pipe, atomics and a mutex around the command list. The helpers at the end make a port that does
 * not answer and one with no listener.
 */
#include "tests/support/rfc2217server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                  kSe = 240, kNop = 241;
constexpr uint8_t kComPort = 44;

// Binds to port 0, so the system picks a free port, which getsockname then reads back. The port is
// stored in host byte order, and only on success; on failure the caller's value stays as it was.
int Listen(uint16_t& port, int backlog)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool SendAll(int fd, const uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test program. send() may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(fd, bytes, count, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

Rfc2217Server::Rfc2217Server(Rfc2217Script script, std::string linePath)
    : m_script(script), m_linePath(std::move(linePath))
{
}

Rfc2217Server::~Rfc2217Server()
{
    Stop();
}

// On failure the reason goes to *error, which must not be null, and what was opened so far stays
// in the members for Stop() to close.
bool Rfc2217Server::Start(std::string* error)
{
    if (!m_linePath.empty()) {
        m_line = ::open(m_linePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios raw{};
        if (m_line < 0 || ::tcgetattr(m_line, &raw) != 0) {
            *error = "cannot open " + m_linePath + ": " + std::strerror(errno);
            return false;
        }
        ::cfmakeraw(&raw);
        // CLOCAL ignores the modem control lines and CREAD enables receiving.
        raw.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(m_line, TCSANOW, &raw);
    }
    m_listener = Listen(m_port, 4);
    if (m_listener < 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        *error = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
        return false;
    }
    // Started last, because Serve() uses the listener, the line and the wake pipe without a lock.
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void Rfc2217Server::DropConnection()
{
    // The byte's value is never looked at; m_stopping alone tells a stop from a drop.
    const char drop = 'd';
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &drop, 1);
}

// Can be called again, as the destructor does: the thread is then no longer joinable and the
// descriptors are -1.
void Rfc2217Server::Stop()
{
    if (m_thread.joinable()) {
        // Set before the wake byte is written, so that the woken thread finds it true.
        m_stopping.store(true);
        const char stop = 's';
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &stop, 1);
        // The descriptors may be closed only after the join, since the thread polls them until it
        // ends.
        m_thread.join();
    }
    for (int* fd : {&m_listener, &m_line, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

std::string Rfc2217Server::Url() const
{
    return std::string(m_script.raw ? "socket" : "rfc2217") +
           "://127.0.0.1:" + std::to_string(m_port);
}

std::vector<Rfc2217Server::Command> Rfc2217Server::Commands() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_commands;
}

void Rfc2217Server::Serve()
{
    for (;;) {
        pollfd polls[2] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (::poll(polls, 2, -1) < 0 && errno != EINTR)
            return;
        if (m_stopping.load())
            return;
        // Taking the byte out here keeps a stale drop from closing the next connection.
        if (polls[0].revents != 0) {
            // A drop asked while no connection was served.
            char wake = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_wake[0], &wake, 1);
            continue;
        }
        if (polls[1].revents == 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Counted before closeAtOnce is looked at, so connections closed straight away count too.
        m_connections.fetch_add(1);
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // A connection may have ended in the middle of a Telnet sequence; the next one must start
        // afresh.
        m_state = State::Data;
        m_dataSent = 0;
        if (!m_script.closeAtOnce)
            ServeConnection(client);
        ::close(client);
    }
}

void Rfc2217Server::ServeConnection(int client)
{
    for (;;) {
        pollfd polls[3] = {{m_wake[0], POLLIN, 0}, {client, POLLIN, 0}, {m_line, POLLIN, 0}};
        // Without a line the third entry is left out of the poll.
        const nfds_t count = m_line >= 0 ? 3 : 2;
        if (::poll(polls, count, -1) < 0 && errno != EINTR)
            return;
        if (polls[0].revents != 0) {
            // On a stop the byte stays in the pipe, so that the poll in Serve() returns at once
            // and sees m_stopping. A drop's byte is consumed, and Serve() goes on to the next
            // client.
            if (!m_stopping.load()) {
                char wake = 0;
                [[maybe_unused]] const ssize_t n = ::read(m_wake[0], &wake, 1);
            }
            return;
        }
        uint8_t buffer[512];
        if (polls[1].revents != 0) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            // A silent server still reads, so it notices when the client closes.
            if (!m_script.silent && !FromClient(client, buffer, static_cast<std::size_t>(n)))
                return;
        }
        if (count == 3 && polls[2].revents != 0) {
            const ssize_t n = ::read(m_line, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            std::vector<uint8_t> out;
            for (ssize_t i = 0; i < n; ++i) {
                out.push_back(buffer[i]);
                // Telnet sends a data byte of 255 twice, so that it is not taken for the start of
                // a command.
                if (!m_script.raw && buffer[i] == kIac)
                    out.push_back(kIac);
                if (m_script.commandsInReplies)
                    out.insert(out.end(), {kIac, kNop, kIac, kSb, kComPort, 107, 0x30, kIac, kSe});
                // Counts bytes from the line, not the Telnet bytes added around them. With a limit
                // of 3 and five bytes read, the first three are sent and the other two are lost
                // with the connection.
                if (m_script.closeAfterDataBytes >= 0 &&
                    ++m_dataSent >= m_script.closeAfterDataBytes) {
                    ToClient(client, out);
                    return;
                }
            }
            if (!ToClient(client, out))
                return;
        }
    }
}

bool Rfc2217Server::ToClient(int client, const std::vector<uint8_t>& bytes)
{
    if (!m_script.byteByByte)
        return SendAll(client, bytes.data(), bytes.size());
    for (const uint8_t b : bytes) {
        if (!SendAll(client, &b, 1))
            return false;
        // The pause, together with TCP_NODELAY on the socket, makes it likely that the client
        // receives a sequence in pieces.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

// Returns false only when sending fails; an answer withheld on purpose returns true, so the
// connection goes on.
bool Rfc2217Server::Answer(int client, uint8_t command, std::vector<uint8_t> value)
{
    // The rate goes out with its high byte first: 115200 is 0x0001C200 and becomes 00 01 C2 00.
    if (command == 1 && m_script.answerBaud)
        value = {static_cast<uint8_t>(*m_script.answerBaud >> 24),
                 static_cast<uint8_t>(*m_script.answerBaud >> 16),
                 static_cast<uint8_t>(*m_script.answerBaud >> 8),
                 static_cast<uint8_t>(*m_script.answerBaud)};
    if (command == 5 && m_script.ignoresModemLines && value.size() == 1 && value[0] >= 8 &&
        value[0] <= 13)
        return true;
    // Flushed before the answer is sent, so a client that has the answer knows the old bytes are
    // gone.
    if (command == 12 && m_line >= 0)
        ::tcflush(m_line, TCIOFLUSH);
    // An answer carries the command's number plus 100, so command 1 is answered as 101. Any 255 in
    // the value is doubled, as in the data.
    std::vector<uint8_t> bytes = {kIac, kSb, kComPort, static_cast<uint8_t>(command + 100)};
    for (const uint8_t b : value) {
        bytes.push_back(b);
        if (b == kIac)
            bytes.push_back(kIac);
    }
    bytes.insert(bytes.end(), {kIac, kSe});
    return ToClient(client, bytes);
}

// Steps through the bytes with the parser state kept in members, because one recv() may end in the
// middle of a sequence. Plain data is gathered in runs and written out before a negotiation or
// command is answered, which keeps the client's order.
bool Rfc2217Server::FromClient(int client, const uint8_t* bytes, std::size_t count)
{
    std::vector<uint8_t> data;
    auto toLine = [&] {
        if (m_line >= 0 && !data.empty()) {
            std::size_t done = 0;
            while (done < data.size()) {
                // The line is non-blocking, so a full queue gives EAGAIN and the rest is tried
                // again; other errors give up on the run.
                const ssize_t n = ::write(m_line, data.data() + done, data.size() - done);
                if (n > 0)
                    done += static_cast<std::size_t>(n);
                else if (errno != EAGAIN && errno != EINTR)
                    break;
            }
        }
        m_bytesToLine.fetch_add(data.size());
        data.clear();
    };
    if (m_script.raw) {
        data.assign(bytes, bytes + count);
        toLine();
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        switch (m_state) {
        case State::Data:
            if (b == kIac)
                m_state = State::Command;
            else
                data.push_back(b);
            break;
        case State::Command:
            // A doubled 255 is one data byte of 255. Two-byte commands other than these, such as
            // NOP, are dropped.
            if (b == kIac) {
                data.push_back(b);
                m_state = State::Data;
            } else if (b >= kWill && b <= kDont) {
                m_verb = b;
                m_state = State::Option;
            } else if (b == kSb) {
                m_sub.clear();
                m_state = State::Sub;
            } else {
                m_state = State::Data;
            }
            break;
        case State::Option: {
            m_state = State::Data;
            std::vector<uint8_t> reply;
            // The order of the branches matters: the specific options come before the general
            // refusals. WILL 3 gets DO 3, WILL 5 gets DONT 5, and DO 44 ends in WONT 44. WONT and
            // DONT leave the reply empty and get no answer.
            if (m_verb == kWill && b == kComPort)
                reply = {kIac, m_script.refuseComPort ? kDont : kDo, kComPort};
            else if (m_verb == kWill && (b == 0 || b == 3))
                reply = {kIac, kDo, b};
            else if (m_verb == kDo && (b == 0 || b == 3))
                reply = {kIac, kWill, b};
            else if (m_verb == kWill)
                reply = {kIac, kDont, b};
            else if (m_verb == kDo)
                reply = {kIac, kWont, b};
            toLine();
            if (!reply.empty() && !ToClient(client, reply))
                return false;
            break;
        }
        case State::Sub:
            if (b == kIac)
                m_state = State::SubIac;
            else
                m_sub.push_back(b);
            break;
        case State::SubIac:
            if (b == kSe) {
                m_state = State::Data;
                // The first byte is the option, the second the command, and the rest the value,
                // which may be empty. The size check also keeps begin() + 2 within the vector.
                if (m_sub.size() >= 2 && m_sub[0] == kComPort) {
                    const Command c{m_sub[1], std::vector<uint8_t>(m_sub.begin() + 2, m_sub.end())};
                    {
                        // Recorded before it is answered, and even if it never is, so a test that
                        // has seen the answer finds the command in Commands().
                        std::lock_guard<std::mutex> guard(m_lock);
                        m_commands.push_back(c);
                    }
                    toLine();
                    if (!m_script.refuseComPort && !m_script.answersNoSetting &&
                        !Answer(client, c.command, c.value))
                        return false;
                }
            } else {
                // The second byte of a doubled 255 inside a subnegotiation: one 255 is kept and
                // the value goes on.
                m_sub.push_back(b);
                m_state = State::Sub;
            }
            break;
        }
    }
    toLine();
    return true;
}

UnansweringListener::UnansweringListener()
{
    // A backlog of 0 holds one connection; two more fill it and the SYN
    // queue, so the one after them is never taken.
    m_listener = Listen(m_port, 0);
    if (m_listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, so connect() returns at once even when the handshake cannot complete. The
        // sockets stay open until the destructor, to keep their places in the queue.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_waiting.push_back(fd);
    }
    // Until the queue has taken them, a third could still get in.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

UnansweringListener::~UnansweringListener()
{
    for (const int fd : m_waiting)
        ::close(fd);
    if (m_listener >= 0)
        ::close(m_listener);
}

// Returns 0 when no port could be bound, since Listen() sets the port only on success.
uint16_t UnusedLoopbackPort()
{
    uint16_t port = 0;
    const int fd = Listen(port, 1);
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace testsupport
