/*
 * Exchanges 7-byte request and reply packets with the controller over a serial port. The caller's
 * thread builds a request, sends it in a transaction and waits on m_replyEvent, while the reader
 * thread assembles bytes into packets and hands an accepted one over in m_reply under m_replyLock.
 * m_transactionLock admits one transaction at a time, and m_gate tells the reader when replies are
 * wanted. Input generations keep bytes from before a discard from answering a later request.
 * Setting m_closing ends the waits, and a read or write transaction that fails throws.
 */
#include "link/link.h"

#include "platform/waitany.h"

#include <cstdio>

CLink::CLink(CLog& log) : m_log(log)
{
    m_port.SetOwner(&m_closing);
}

CLink::~CLink()
{
    Close();
}

LinkOpenOutcome CLink::Open(const std::string& portName,
                            const std::optional<LineSettings>& settings)
{
    Close();
    m_port.SetPortName(portName);
    // Close has just set this event to end waits on the old line; left set, Stopping would end
    // every transaction before anything is sent.
    m_closing.Reset();
    m_port.SetOwner(&m_closing);
    LinkOpenOutcome outcome;
    outcome.error = m_port.OpenDevice(&outcome.detail, CancelEvent());
    if (!outcome.Opened())
        return outcome;
    // Refused settings do not fail the open: the line stays open and settingsRefused tells the
    // caller.
    if (settings)
        outcome.settingsRefused = !m_port.SetLineSettings(*settings);
    // Stored before the reader starts, because the reader may store Lost at once and a later store
    // here would hide that.
    m_lineState.store(LineState::Open);
    if (!StartReader()) {
        Close();
        outcome.error = PortOpenError::Other;
        outcome.detail = "no reader thread could be started";
    }
    return outcome;
}

void CLink::Close()
{
    // Set before the port is closed, so that a transaction waiting for a reply wakes and gives up
    // instead of sitting out its time-outs.
    m_closing.Set();
    m_port.Close();
    m_lineState.store(LineState::Closed);
}

void CLink::SetLineLostHandler(std::function<void()> handler)
{
    m_lineLost = std::move(handler);
}

bool CLink::StartReader()
{
    return m_port.StartReader([this] { return ReaderThread(); });
}

void CLink::SetCancelSource(platform::CancelSource* source)
{
    // Every use of the source is a transaction's, under the transaction lock.
    std::lock_guard<std::mutex> lock(m_transactionLock);
    m_cancel.store(source);
}

platform::Event* CLink::CancelEvent() const
{
    platform::CancelSource* source = m_cancel.load();
    return source != nullptr ? &source->Event() : nullptr;
}

bool CLink::Pause(int ms, bool& cancelled)
{
    if (ms <= 0)
        return true;
    // The result's index follows this list: 0 is the closing line, 1 the cancel source, and only
    // the second counts as cancelled.
    const platform::WaitResult r = platform::WaitAny({&m_closing, CancelEvent()}, {}, ms);
    if (r.status == platform::WaitStatus::Event) {
        cancelled = r.index == 1;
        return false;
    }
    return true;
}

bool CLink::GetEeprom(int address, uint8_t& out)
{
    Packet p = InitPacket(OP_READEEPROM, kRequestStart);
    p[2] = static_cast<uint8_t>(address & 0xFF);
    ReadTransaction(p);
    // The transaction has put the reply's data into p itself; on failure it has thrown, and out
    // keeps its old value.
    out = p[4];
    return true;
}

bool CLink::GetFlash(uint16_t address, uint16_t& out)
{
    Packet p = InitPacket(OP_READFLASH, kRequestStart);
    p[2] = static_cast<uint8_t>(address & 0xFF);
    p[3] = static_cast<uint8_t>(address >> 8);
    ReadTransaction(p);
    // Low byte first: 0x34 in p[4] and 0x12 in p[5] give 0x1234.
    out = static_cast<uint16_t>(p[4] + 256 * p[5]);
    return true;
}

bool CLink::GetRam(uint8_t address, uint8_t out[3])
{
    Packet p = InitPacket(OP_READRAM, kRequestStart);
    p[2] = address;
    ReadTransaction(p);
    // A RAM address takes one byte, so byte 3, the high address byte for flash, carries data here.
    out[0] = p[3];
    out[1] = p[4];
    out[2] = p[5];
    return true;
}

bool CLink::SetEeprom(uint8_t address, uint8_t value)
{
    Packet p = InitPacket(OP_WRITEEEPROM, kRequestStart);
    p[2] = address;
    p[4] = value;
    return WriteTransaction(p) == 1;
}

bool CLink::SetFlash(uint16_t address, uint16_t value)
{
    Packet p = InitPacket(OP_WRITEFLASH, kRequestStart);
    p[2] = static_cast<uint8_t>(address & 0xFF);
    p[3] = static_cast<uint8_t>(address >> 8);
    p[4] = static_cast<uint8_t>(value & 0xFF);
    p[5] = static_cast<uint8_t>(value >> 8);
    return WriteTransaction(p) == 1;
}

CLink::Wake CLink::AwaitReply(int attempt, int wait, int timeoutMs, Packet& reply)
{
    // The index follows this list: 0 a reply, 1 the closing line, 2 the cancel source.
    const platform::WaitResult r =
        platform::WaitAny({&m_replyEvent, &m_closing, CancelEvent()}, {}, timeoutMs);
    switch (r.status) {
    case platform::WaitStatus::Event:
        if (r.index == 1)
            return Wake::End;
        if (r.index == 2)
            return Wake::Cancelled;
        reply = TakeReply();
        return Wake::Reply;
    case platform::WaitStatus::Timeout:
        m_log.Log(2, "Write %d timed out %d", attempt, wait);
        return Wake::TimedOut;
    default: m_log.Log(2, "WaitForSingleObject failed"); return Wake::End;
    }
}

void CLink::LogWithOpName(int level, const char* format, int op)
{
    if (level > m_log.GetLevel())
        return;
    char text[CLog::kMaxMessage + 1];
    std::snprintf(text, sizeof text, format, OpName(op));
    // Passed as an argument, so that a percent sign in the finished text is not read as a format.
    m_log.Log(level, "%s", text);
}

void CLink::BeginTransaction(const char* format, Packet& request)
{
    // The caller must have filled in all the bytes by now: the checksum is worked out from them,
    // and a later change would make it wrong.
    LogWithOpName(4, format, request[1]);
    SealPacket(request);
    LogPacket("Sending:", request.data(), kPacketSize);
}

bool CLink::Stopping(bool& cancelled) const
{
    platform::Event* cancel = CancelEvent();
    // A cancel counts as one even when the line is closing too, so Fail then throws
    // CCancelledException.
    cancelled = cancel != nullptr && cancel->IsSet();
    return cancelled || m_closing.IsSet();
}

// Never returns, so the callers reach their return only after a success.
void CLink::Fail(int op, bool cancelled)
{
    LogWithOpName(2, "%s FAILED", op);
    if (cancelled)
        throw CCancelledException();
    throw CZelException();
}

// Sends the request up to m_retries times and, after each sending, waits up to m_retries times for
// a matching reply. With 3 retries and a delay of 100 ms, a silent controller takes 3 x 3 waits,
// about 900 ms, to fail. The getters find the reply's bytes 3 to 5 in request afterwards.
int CLink::ReadTransaction(Packet& request)
{
    BeginTransaction("Reading %s...", request);

    bool success = false;
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(m_transactionLock);
        // Opened before the request goes out: while it is 0 the reader drops bytes, and a quick
        // reply would lose its start.
        m_gate.store(1);
        // New timing values take effect with the next transaction.
        const int retries = m_retries.load();
        const int retryDelay = m_retryDelay.load();
        bool done = false;
        for (int attempt = 1; attempt <= retries && !done; ++attempt) {
            if (Stopping(cancelled))
                break;
            DiscardStaleInput();
            m_port.Write(request.data(), kPacketSize);
            for (int wait = 1; wait <= retries && !done; ++wait) {
                Packet reply;
                const Wake wake = AwaitReply(attempt, wait, retryDelay, reply);
                if (wake == Wake::End || wake == Wake::Cancelled) {
                    cancelled = wake == Wake::Cancelled;
                    done = true;
                } else if (wake == Wake::Reply && MatchesRead(reply, request)) {
                    // Mismatches (stale replies, other cells) use up the
                    // wait without a line.
                    request[3] = reply[3];
                    request[4] = reply[4];
                    request[5] = reply[5];
                    success = done = true;
                }
            }
        }
        // Fail throws only after this, with the lock released too, so a failed read does not leave
        // the gate open.
        m_gate.store(0);
    }
    if (!success)
        Fail(request[1], cancelled);
    return 1;
}

// Sends the write, then reads the same cell back; only a matching read-back counts as success, and
// a new attempt repeats both. Returns 1 or throws.
int CLink::WriteTransaction(Packet& request)
{
    BeginTransaction("Writing %s...", request);
    // Kept apart because request becomes the read-back packet below, while the next attempt must
    // send the write again.
    const Packet writeRequest = request;

    bool success = false;
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(m_transactionLock);
        const int retries = m_retries.load();
        const int retryDelay = m_retryDelay.load();
        const int writeDelay = m_writeDelay.load();
        bool done = false;
        for (int attempt = 1; attempt <= retries && !done; ++attempt) {
            if (Stopping(cancelled))
                break;
            DiscardStaleInput();
            m_port.Write(writeRequest.data(), kPacketSize);
            // The gate is still 0, so bytes that arrive during this pause are dropped. With a
            // delay of 0 Pause looks at no event, which is why Stopping is asked as well.
            if (!Pause(writeDelay, cancelled) || Stopping(cancelled))
                break;
            m_log.Log(4, "Verifying write");
            request = ReadBackOf(writeRequest);
            LogPacket("Sending:", request.data(), kPacketSize);
            DiscardStaleInput();
            // Opened after the discard and before the read-back goes out, so the reader assembles
            // only from here on.
            m_gate.store(1);
            m_port.Write(request.data(), kPacketSize);
            for (int wait = 1; wait <= retries && !done; ++wait) {
                Packet reply;
                const Wake wake = AwaitReply(attempt, wait, retryDelay, reply);
                if (wake == Wake::End || wake == Wake::Cancelled) {
                    cancelled = wake == Wake::Cancelled;
                    done = true;
                } else if (wake == Wake::Reply) {
                    LogPacket("Received:", reply.data(), kPacketSize);
                    if (MatchesReadBack(reply, request)) {
                        LogWithOpName(4, "%s verified OK", request[1]);
                        success = done = true;
                    } else {
                        m_log.Log(2, "Verify %d timed out %d", attempt, wait);
                    }
                }
            }
            // Closed again before the next attempt, whose write and pause must run with the reader
            // dropping bytes.
            m_gate.store(0);
        }
        m_gate.store(0);
    }
    if (!success)
        Fail(request[1], cancelled);
    return 1;
}

bool CLink::ResetController()
{
    Packet p = InitPacket(OP_RESET, kRequestStart);
    SealPacket(p);
    LogPacket("Sending Reset:", p.data(), kPacketSize);
    int written;
    {
        // Held through the pause as well, so that no other transaction sends anything until it
        // ends.
        std::lock_guard<std::mutex> lock(m_transactionLock);
        written = m_port.Write(p.data(), kPacketSize);
        // Ended early only when the line closes or the operation is
        // cancelled; the reset has gone out either way.
        bool cancelled = false;
        Pause(m_resetDelay.load(), cancelled);
    }
    const bool success = written == static_cast<int>(kPacketSize);
    if (!success)
        m_log.Log(2, "Reset failed");
    return success;
}

void CLink::LogPacket(const char* caption, const uint8_t* bytes, int count)
{
    if (m_log.GetLevel() < 4)
        return;
    char text[CLog::kMaxMessage + 1];
    int length = std::snprintf(text, sizeof text, "%s", caption);
    // snprintf returns the length it wanted to write, so length can pass the end of text; the test
    // then stops the loop before the remaining size is worked out. Each byte takes 5 characters.
    for (int i = 0; i < count && length < static_cast<int>(sizeof text); ++i)
        length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), " 0x%02x",
                                bytes[i]);
    m_log.Log(4, "%s", text);
}

Packet CLink::TakeReply()
{
    // The reader may be storing another packet, so the copy is made under the lock.
    std::lock_guard<std::mutex> guard(m_replyLock);
    return m_reply;
}

int CLink::ReaderThread()
{
    for (;;) {
        uint8_t byte;
        uint32_t generation = 0;
        const CSerialPort::ReadResult r = m_port.ReadByte(byte, &generation);
        if (r == CSerialPort::ReadResult::Failed)
            break;
        if (r == CSerialPort::ReadResult::Empty)
            continue;
        // Input was discarded since the packet in hand began: it starts
        // afresh with this byte.
        if (generation != m_assemblerGeneration) {
            m_assembler.Reset();
            m_assemblerGeneration = generation;
        }
        // Outside a transaction the byte is dropped.
        if (m_gate.load() == 0)
            continue;
        const ReplyAssembler::Outcome outcome = m_assembler.Take(byte);
        if (outcome != ReplyAssembler::Outcome::Incomplete)
            OnPacketReceived(outcome, m_assembler.Last(), generation);
    }
    // Only a lost line is reported, not every end of the loop. The handler runs on this reader
    // thread, just before it ends.
    if (m_port.LineLost()) {
        m_lineState.store(LineState::Lost);
        if (m_lineLost)
            m_lineLost();
    }
    return 0;
}

void CLink::DiscardStaleInput()
{
    // The lock spans both steps, so that OnPacketReceived cannot signal an old packet between the
    // discard and the clearing of the event.
    std::lock_guard<std::mutex> guard(m_replyLock);
    m_port.DiscardInput();
    m_replyEvent.TryConsume();
}

void CLink::OnPacketReceived(ReplyAssembler::Outcome outcome, const Packet& packet,
                             uint32_t generation)
{
    // A refused packet is only logged and sets no event, so the waiting transaction goes on
    // waiting until its time-out.
    switch (outcome) {
    case ReplyAssembler::Outcome::BadChecksum:
        m_log.Log(2, "Invalid checksum received: 0x%0x", packet[6]);
        return;
    case ReplyAssembler::Outcome::BadCommand:
        m_log.Log(2, "Invalid command received: 0x%0x", packet[1]);
        return;
    case ReplyAssembler::Outcome::Incomplete: return;
    case ReplyAssembler::Outcome::Accepted: break;
    }
    // DiscardStaleInput takes the same lock, so it cannot run between the generation check and the
    // signal.
    std::lock_guard<std::mutex> guard(m_replyLock);
    // Its bytes came before the last discard: a reply to an earlier request.
    if (generation != m_port.InputGeneration())
        return;
    // Stored before the event is set, so that the woken transaction finds this packet.
    m_reply = packet;
    m_replyEvent.Set();
}
