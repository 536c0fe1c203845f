#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// How the test's serial server behaves: by default an RFC 2217 server that
// agrees to everything and answers every setting with the value asked.
struct Rfc2217Script {
    bool raw = false;                   // socket://: no Telnet at all, bytes as they are
    bool refuseComPort = false;         // answers WILL COM-PORT-OPTION with DONT
    bool silent = false;                // takes the connection and never answers anything
    bool closeAtOnce = false;           // takes the connection and closes it
    bool answersNoSetting = false;      // takes COM-PORT-OPTION, answers none of its commands
    std::optional<uint32_t> answerBaud; // answers every SET-BAUDRATE with this rate
    bool ignoresModemLines = false;     // never answers DTR and RTS (ser2net on a pty does not)
    bool byteByByte = false;        // every byte it sends, in a send() of its own, a moment apart
    bool commandsInReplies = false; // a NOP and a NOTIFY-MODEMSTATE after every data byte
    int closeAfterDataBytes = -1;   // closes the connection once it has sent this many
};

// A serial server for tests, on 127.0.0.1 at a port of the system's
// choosing, in front of a serial device (the slave of the simulator's pty)
// or of nothing. It serves one connection at a time, for as many as come.
// Its Telnet is its own, not the tool's, so a fault in one is not hidden
// by the same fault in the other.
//
// Threads: its own serving thread; the rest from the test's thread.
class Rfc2217Server {
public:
    Rfc2217Server(Rfc2217Script script, std::string linePath);
    ~Rfc2217Server();
    Rfc2217Server(const Rfc2217Server&) = delete;
    Rfc2217Server& operator=(const Rfc2217Server&) = delete;

    bool Start(std::string* error);
    void Stop();
    // Closes the connection it serves, as a server that went away does;
    // it takes the next one as before.
    void DropConnection();
    uint16_t Port() const { return m_port; }
    // "rfc2217://127.0.0.1:N", or "socket://..." for a raw one.
    std::string Url() const;

    struct Command {
        uint8_t command;
        std::vector<uint8_t> value;
    };
    // The COM port control commands received so far, in order.
    std::vector<Command> Commands() const;
    // The data bytes it has passed to the line.
    std::size_t BytesToLine() const { return m_bytesToLine.load(); }
    std::size_t Connections() const { return m_connections.load(); }

private:
    void Serve();
    void ServeConnection(int client);
    // Takes the client's bytes; false when the connection is to end.
    bool FromClient(int client, const uint8_t* bytes, std::size_t count);
    bool ToClient(int client, const std::vector<uint8_t>& bytes);
    bool Answer(int client, uint8_t command, std::vector<uint8_t> value);

    Rfc2217Script m_script;
    std::string m_linePath;
    int m_listener = -1;
    int m_line = -1;
    int m_wake[2] = {-1, -1};
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<std::size_t> m_bytesToLine{0};
    std::atomic<std::size_t> m_connections{0};
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_lock; //!< guards m_commands
    std::vector<Command> m_commands;

    // The serving thread's Telnet state.
    enum class State { Data, Command, Option, Sub, SubIac };
    State m_state = State::Data;
    uint8_t m_verb = 0;
    std::vector<uint8_t> m_sub;
    int m_dataSent = 0;
};

// A listening socket on 127.0.0.1 whose queue is full, so that a further
// connection is never taken (the system drops its SYN): a server that does
// not answer.
class UnansweringListener {
public:
    UnansweringListener();
    ~UnansweringListener();
    bool Ok() const { return m_listener >= 0; }
    uint16_t Port() const { return m_port; }

private:
    int m_listener = -1;
    std::vector<int> m_waiting;
    uint16_t m_port = 0;
};

// A port of 127.0.0.1 nobody listens on (it was bound and let go).
uint16_t UnusedLoopbackPort();

} // namespace testsupport
