#pragma once

#include "link/linkopenoutcome.h"
#include "link/packet.h"
#include "link/replyassembler.h"
#include "link/serialport.h"
#include "link/settingtable.h"
#include "link/zelexception.h"
#include "log/log.h"
#include "platform/autoresetevent.h"
#include "platform/cancelsource.h"
#include "platform/manualresetevent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

// What the link knows of its line: never opened or closed, open with its
// reader running, or gone (the reader's read failed because the far end hung
// up or the adapter was pulled; only Close or a new Open leaves that state).
enum class LineState { Closed, Open, Lost };

// The transaction engine: turns a memory operation into request packets on
// the port, waits for the controller's reply, matches it against the
// request, retries on silence or a wrong reply, and confirms every write by
// reading the cell back. It also runs the receiving side, the reader thread
// that assembles reply packets from single bytes.
//
// Threads: the six memory operations may be called from any thread except
// the reader thread; they run one at a time under the transaction lock.
// Open, Close, StartReader and the port's lifecycle belong to the
// user-interface thread (or the one thread that owns the link). Close,
// SignalShutdown and the cancel source end every pending wait of every
// thread at once. The timing values may be changed from any thread and take
// effect with the next transaction; GetLineState from any thread.
class CLink {
public:
    static constexpr int kDefaultWriteDelayMs = settings::kWriteDelayMs.defaultValue;
    static constexpr int kDefaultRetryDelayMs = settings::kRetryDelayMs.defaultValue;
    static constexpr int kDefaultRetries = settings::kRetries.defaultValue;
    static constexpr int kDefaultResetDelayMs = settings::kResetDelayMs.defaultValue;

    explicit CLink(CLog& log);
    ~CLink();
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    CSerialPort& Port() { return m_port; }
    const CSerialPort& Port() const { return m_port; }
    CLog& Log() { return m_log; }

    // Names the port (closing a line that is open), opens it, applies the
    // line settings where given and starts the reader. The cancel source
    // set on the link also ends a connection to a network port being made. A refused setting
    // leaves the line open at 9600 8N1 and says so in the outcome; a port
    // that does not open stays closed, named for the next attempt.
    LinkOpenOutcome Open(const std::string& portName,
                         const std::optional<LineSettings>& settings = std::nullopt);
    // Ends every pending wait and the reader, then closes the port. The
    // closing state stays set until the next Open, so a transaction started
    // meanwhile fails at once.
    void Close();
    bool IsOpen() const { return m_port.IsOpen(); }
    std::string PortName() const { return m_port.GetPortName(); }
    LineState GetLineState() const { return m_lineState.load(); }
    // Called on the reader thread, once, when the reader ends because the
    // line is gone. Set it before Open; it must not call back into the
    // link's lifecycle (post to the owner's thread instead), but may call
    // SignalShutdown, which only ends the waits.
    void SetLineLostHandler(std::function<void()> handler);

    // Starts the reader thread on the open port.
    bool StartReader();
    // Sets the closing state: every pending wait of the link, the reader's
    // read and a pending write end at once, and so does every later one
    // until the next Open.
    void SignalShutdown() { m_closing.Set(); }
    // Set from Close or SignalShutdown until the next Open: a wait of the
    // link's owner that lists it ends with the link's own.
    platform::Event& ClosingEvent() { return m_closing; }

    // Where a long operation's cancel comes from: while it is cancelled
    // every wait of a transaction (and the write and reset delays) ends at
    // once, and the transaction throws CCancelledException. nullptr for
    // none. The swap waits for a transaction in flight on another thread
    // (the Monitor's poller) to end, since it may be waiting on the source
    // replaced: once this returns, that source may be destroyed. Not from
    // within a transaction.
    void SetCancelSource(platform::CancelSource* source);
    platform::CancelSource* GetCancelSource() const { return m_cancel.load(); }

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
        Reply,     // a packet passed the receiver check; it is in the reply
        TimedOut,  // logged as "Write %d timed out %d"
        End,       // closing, or the wait itself failed: the transaction is over
        Cancelled, // the cancel source: over, and the caller is told so
    };
    // One wait of an attempt for the reply event, closing or a cancel.
    Wake AwaitReply(int attempt, int wait, int timeoutMs, Packet& reply);
    // The write and reset delays: false when closing or a cancel ended it.
    bool Pause(int ms, bool& cancelled);
    platform::Event* CancelEvent() const;
    // Closing or cancelled, checked before anything is sent: a request is
    // not started once the operation is over.
    bool Stopping(bool& cancelled) const;

    int ReaderThread();
    void OnPacketReceived(ReplyAssembler::Outcome outcome, const Packet& packet,
                          uint32_t generation);
    // Right before a request goes out: whatever the line holds (a reply
    // that came too late for an earlier request, noise) is thrown away, in
    // the driver, the port, the assembler and a reply not yet taken, so
    // only bytes that arrive after this can answer the request.
    void DiscardStaleInput();
    Packet TakeReply();
    // Composes format with the op's name and logs the result as plain text.
    void LogWithOpName(int level, const char* format, int op);
    // Logs the start of a transaction, seals the request and logs it.
    void BeginTransaction(const char* format, Packet& request);
    [[noreturn]] void Fail(int op, bool cancelled);

    CLog& m_log;

    std::atomic<int> m_writeDelay{kDefaultWriteDelayMs};
    std::atomic<int> m_retryDelay{kDefaultRetryDelayMs};
    std::atomic<int> m_retries{kDefaultRetries};
    std::atomic<int> m_resetDelay{kDefaultResetDelayMs};

    // 1 while a transaction expects a reply; the reader keeps bytes only then.
    std::atomic<int> m_gate{0};
    std::mutex m_transactionLock; //!< held for the whole of every transaction
    platform::ManualResetEvent m_closing;
    platform::AutoResetEvent m_replyEvent;
    std::atomic<platform::CancelSource*> m_cancel{nullptr};
    std::atomic<LineState> m_lineState{LineState::Closed};
    std::function<void()> m_lineLost; // set before the reader starts; called by it

    ReplyAssembler m_assembler;         // reader thread only
    uint32_t m_assemblerGeneration = 0; // reader thread only: input generation of its bytes
    // Held while a reply is handed over and while stale input is
    // discarded, so that a reply from before the discard is never handed
    // over after it.
    std::mutex m_replyLock; //!< guards m_reply and the reply event's signal
    Packet m_reply;         // the last packet that passed the receiver check

    // Last, so that it is closed (and its reader joined) while everything
    // the reader touches still exists.
    CSerialPort m_port;
};
