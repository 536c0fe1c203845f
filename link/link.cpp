#include "link.h"

#include "platform/waitany.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

void Sleep(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

CLink::CLink(CLog& log) : m_log(log)
{
    m_port.SetOwner(&m_shutdown);
}

CLink::~CLink()
{
    m_port.Close();
}

bool CLink::StartReader()
{
    return m_port.StartReader([this] { return ReaderThread(); });
}

bool CLink::GetEeprom(int address, uint8_t& out)
{
    Packet p = InitPacket(OP_READEEPROM, kRequestStart);
    p[2] = static_cast<uint8_t>(address & 0xFF);
    ReadTransaction(p);
    out = p[4];
    return true;
}

bool CLink::GetFlash(uint16_t address, uint16_t& out)
{
    Packet p = InitPacket(OP_READFLASH, kRequestStart);
    p[2] = static_cast<uint8_t>(address & 0xFF);
    p[3] = static_cast<uint8_t>(address >> 8);
    ReadTransaction(p);
    out = static_cast<uint16_t>(p[4] + 256 * p[5]);
    return true;
}

bool CLink::GetRam(uint8_t address, uint8_t out[3])
{
    Packet p = InitPacket(OP_READRAM, kRequestStart);
    p[2] = address;
    ReadTransaction(p);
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
    const platform::WaitResult r = platform::WaitAny({&m_replyEvent, &m_shutdown}, {}, timeoutMs);
    switch (r.status) {
    case platform::WaitStatus::Event:
        if (r.index != 0)
            return Wake::End; // shutdown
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
    m_log.Log(level, "%s", text);
}

void CLink::BeginTransaction(const char* format, Packet& request)
{
    LogWithOpName(4, format, request[1]);
    SealPacket(request);
    LogPacket("Sending:", request.data(), kPacketSize);
}

void CLink::Fail(int op)
{
    LogWithOpName(2, "%s FAILED", op);
    throw CZelException();
}

int CLink::ReadTransaction(Packet& request)
{
    BeginTransaction("Reading %s...", request);

    bool success = false;
    {
        std::lock_guard<std::mutex> lock(m_transactionLock);
        m_gate.store(1);
        // New timing values take effect with the next transaction.
        const int retries = m_retries.load();
        const int retryDelay = m_retryDelay.load();
        bool done = false;
        for (int attempt = 1; attempt <= retries && !done; ++attempt) {
            m_port.Write(request.data(), kPacketSize);
            for (int wait = 1; wait <= retries && !done; ++wait) {
                Packet reply;
                const Wake wake = AwaitReply(attempt, wait, retryDelay, reply);
                if (wake == Wake::End) {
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
        m_gate.store(0);
    }
    if (!success)
        Fail(request[1]);
    return 1;
}

int CLink::WriteTransaction(Packet& request)
{
    BeginTransaction("Writing %s...", request);
    const Packet writeRequest = request;

    bool success = false;
    {
        std::lock_guard<std::mutex> lock(m_transactionLock);
        const int retries = m_retries.load();
        const int retryDelay = m_retryDelay.load();
        const int writeDelay = m_writeDelay.load();
        bool done = false;
        for (int attempt = 1; attempt <= retries && !done; ++attempt) {
            m_port.Write(writeRequest.data(), kPacketSize);
            Sleep(writeDelay);
            m_log.Log(4, "Verifying write");
            request = ReadBackOf(writeRequest);
            LogPacket("Sending:", request.data(), kPacketSize);
            m_gate.store(1);
            m_port.Write(request.data(), kPacketSize);
            for (int wait = 1; wait <= retries && !done; ++wait) {
                Packet reply;
                const Wake wake = AwaitReply(attempt, wait, retryDelay, reply);
                if (wake == Wake::End) {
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
            m_gate.store(0);
        }
        m_gate.store(0);
    }
    if (!success)
        Fail(request[1]);
    return 1;
}

bool CLink::ResetController()
{
    Packet p = InitPacket(OP_RESET, kRequestStart);
    SealPacket(p);
    LogPacket("Sending Reset:", p.data(), kPacketSize);
    int written;
    {
        std::lock_guard<std::mutex> lock(m_transactionLock);
        written = m_port.Write(p.data(), kPacketSize);
        Sleep(m_resetDelay.load());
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
    for (int i = 0; i < count && length < static_cast<int>(sizeof text); ++i)
        length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), " 0x%02x",
                                bytes[i]);
    m_log.Log(4, "%s", text);
}

Packet CLink::TakeReply()
{
    std::lock_guard<std::mutex> guard(m_replyLock);
    return m_reply;
}

int CLink::ReaderThread()
{
    std::size_t position = 0;
    for (;;) {
        uint8_t byte;
        const CSerialPort::ReadResult r = m_port.ReadByte(byte);
        if (r == CSerialPort::ReadResult::Failed)
            return 0;
        if (r == CSerialPort::ReadResult::Empty)
            continue;
        // Outside a transaction the byte is dropped, but a packet begun
        // before the gate closed keeps its place: the next bytes after it
        // opens again complete it (and normally fail the checksum).
        if (m_gate.load() == 0)
            continue;
        if (position == 0 && byte != kReplyStart)
            continue;
        m_assembly[position++] = byte;
        if (position == kPacketSize) {
            OnPacketReceived();
            position = 0;
        }
    }
}

void CLink::OnPacketReceived()
{
    switch (CheckReceived(m_assembly)) {
    case ReceiverVerdict::BadChecksum:
        m_log.Log(2, "Invalid checksum received: 0x%0x", m_assembly[6]);
        return;
    case ReceiverVerdict::BadCommand:
        m_log.Log(2, "Invalid command received: 0x%0x", m_assembly[1]);
        return;
    case ReceiverVerdict::Accepted: break;
    }
    {
        std::lock_guard<std::mutex> guard(m_replyLock);
        m_reply = m_assembly;
    }
    m_replyEvent.Set();
}
