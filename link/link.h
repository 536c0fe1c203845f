#pragma once

#include "link/packet.h"
#include "link/serialport.h"
#include "link/zelexception.h"
#include "log/log.h"
#include "platform/autoresetevent.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// The transaction engine: turns a memory operation into request packets on
// the port, waits for the controller's reply, matches it against the
// request, retries on silence or a wrong reply, and confirms every write by
// reading the cell back. It also runs the receiving side, the reader thread
// that assembles reply packets from single bytes.
//
// Threads: the six memory operations may be called from any thread except
// the reader thread; they run one at a time under the transaction lock.
// StartReader, SignalShutdown and the port's lifecycle belong to the
// user-interface thread. The timing values may be changed from any thread
// and take effect with the next transaction.
class CLink {
public:
    static constexpr int kDefaultWriteDelayMs = 20;
    static constexpr int kDefaultRetryDelayMs = 200;
    static constexpr int kDefaultRetries = 3;
    static constexpr int kDefaultResetDelayMs = 40;

    explicit CLink(CLog& log);
    ~CLink();
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    CSerialPort& Port() { return m_port; }
    CLog& Log() { return m_log; }

    // Starts the reader thread on the open port.
    bool StartReader();
    // Sets the shutdown event. It is auto-reset, so it ends one pending
    // wait: normally the reader's read, which ends the reader thread.
    void SignalShutdown() { m_shutdown.Set(); }
    platform::AutoResetEvent& ShutdownEvent() { return m_shutdown; }

    int GetWriteDelay() const { return m_writeDelay.load(); }
    void SetWriteDelay(int ms) { m_writeDelay.store(ms); }
    int GetRetryDelay() const { return m_retryDelay.load(); }
    void SetRetryDelay(int ms) { m_retryDelay.store(ms); }
    int GetRetries() const { return m_retries.load(); }
    void SetRetries(int n) { m_retries.store(n); }
    int GetResetDelay() const { return m_resetDelay.load(); }
    void SetResetDelay(int ms) { m_resetDelay.store(ms); }

    // Memory operations: true, or CZelException after every attempt failed.
    // The out argument is written only on success.
    bool GetEeprom(int address, uint8_t& out);
    bool GetFlash(uint16_t address, uint16_t& out);
    bool GetRam(uint8_t address, uint8_t out[3]);
    bool SetEeprom(uint8_t address, uint8_t value);
    bool SetFlash(uint16_t address, uint16_t value);
    // Never throws: false (and "Reset failed" in the log) when the request
    // did not go out whole.
    bool ResetController();

    // A read (op 0, 2 or 4): 1 with reply bytes 3-5 copied into the request,
    // or CZelException.
    int ReadTransaction(Packet& request);
    // A write (op 1 or 3): 1 once read back, or CZelException; leaves the
    // read-back op in byte 1.
    int WriteTransaction(Packet& request);

    // Logs the caption and each byte as " 0x%02x", as one line at level 4.
    void LogPacket(const char* caption, const uint8_t* bytes, int count);

private:
    enum class Wake {
        Reply,    // a packet passed the receiver check; it is in the reply
        TimedOut, // logged as "Write %d timed out %d"
        End,      // shutdown, or the wait itself failed: the transaction is over
    };
    // One wait of an attempt for the reply event or the shutdown event.
    Wake AwaitReply(int attempt, int wait, int timeoutMs, Packet& reply);

    int ReaderThread();
    void OnPacketReceived();
    Packet TakeReply();
    // Composes format with the op's name and logs the result as plain text.
    void LogWithOpName(int level, const char* format, int op);
    // Logs the start of a transaction, seals the request and logs it.
    void BeginTransaction(const char* format, Packet& request);
    [[noreturn]] void Fail(int op);

    CLog& m_log;

    std::atomic<int> m_writeDelay{kDefaultWriteDelayMs};
    std::atomic<int> m_retryDelay{kDefaultRetryDelayMs};
    std::atomic<int> m_retries{kDefaultRetries};
    std::atomic<int> m_resetDelay{kDefaultResetDelayMs};

    // 1 while a transaction expects a reply; the reader keeps bytes only then.
    std::atomic<int> m_gate{0};
    std::mutex m_transactionLock; //!< held for the whole of every transaction
    platform::AutoResetEvent m_shutdown;
    platform::AutoResetEvent m_replyEvent;

    Packet m_assembly;      // reader thread only: the packet being assembled
    std::mutex m_replyLock; //!< guards m_reply
    Packet m_reply;         // the last packet that passed the receiver check

    // Last, so that it is closed (and its reader joined) while everything
    // the reader touches still exists.
    CSerialPort m_port;
};
