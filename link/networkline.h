#pragma once

#include "link/line.h"
#include "link/networkport.h"
#include "link/telnetstream.h"
#include "platform/autoresetevent.h"
#include "platform/tcpsocket.h"

#include <mutex>
#include <vector>

// A serial line on a server of the network, over one TCP connection.
// rfc2217:// speaks Telnet with the COM port control: the client sets the
// server's line (rate, data bits, parity, stop bits, flow control, RTS and
// DTR) and each setting counts as applied only once the server has
// answered it with the same value; 0xFF in the data is doubled. socket://
// passes the bytes as they are, on the line as the server has set it.
// Input is discarded here, from what has arrived; the server's own buffer
// is purged only as the line opens, since a purge is a round trip.
//
// Threads: as CLine's. What the server sends is taken by whichever of Read,
// DiscardInput and a setting's wait for its answer comes first, under the
// receive lock; the answers then wait there for the setting.
class CNetworkLine : public CLine {
public:
    // How long a server has to take the connection and to answer the
    // negotiation, and again to answer a change of the line settings.
    static constexpr int kConnectTimeoutMs = 5000;

    explicit CNetworkLine(const NetworkPort& port);
    ~CNetworkLine() override;
    CNetworkLine(const CNetworkLine&) = delete;
    CNetworkLine& operator=(const CNetworkLine&) = delete;

    PortOpenError Open(const LineWaits& waits, std::string* detail) override;
    void Close() override;
    ReadStatus Read(uint8_t* buffer, int size, int& count, int timeoutMs, const LineWaits& waits,
                    std::unique_lock<std::mutex>& rx) override;
    void DiscardInput() override;
    int Write(const uint8_t* bytes, int count, int timeoutMs, const LineWaits& waits) override;
    bool ReadSettings(uint8_t rtsApplied, LineSettings& out) const override;
    bool ApplySettings(const LineSettings& settings, const LineWaits& waits) override;

private:
    bool Telnet() const { return m_port.protocol == NetworkPort::Protocol::Rfc2217; }
    // Takes what has arrived without waiting, through Telnet where the line
    // speaks it, and appends its data to data. The bytes received, 0 when
    // nothing was waiting, -1 when the connection ended. Under the receive
    // lock.
    int Pump(std::vector<uint8_t>& data);
    bool SendRaw(const std::vector<uint8_t>& bytes, int timeoutMs, const LineWaits& waits);

    enum class Awaited { Answered, Refused, TimedOut, Stopped, Ended };
    // Waits until done (under the receive lock, looking at m_events) says
    // the server has answered, or the time runs out.
    template <class Done> Awaited Await(Done done, int timeoutMs, const LineWaits& waits);
    // Sends the settings' commands and waits (at most timeoutMs) for the
    // answers; out holds what the server answered (as applied). Answered
    // when it took them all, Refused when it answered another value.
    Awaited Exchange(const LineSettings& settings, LineSettings& out, int timeoutMs,
                     const LineWaits& waits);

    NetworkPort m_port;
    platform::TcpSocket m_socket;
    std::mutex m_receiveLock; //!< guards m_telnet, m_pending and m_events
    CTelnetStream m_telnet;
    std::vector<uint8_t> m_pending;             // data that came while a setting waited
    std::vector<CTelnetStream::Event> m_events; // the server's answers not yet looked at
    platform::AutoResetEvent m_answered;        // set when an answer is added to m_events
    std::mutex m_sendLock; //!< keeps each command and each write whole on the connection
    // What the server confirmed (rfc2217://); socket:// keeps what it was given.
    LineSettings m_settings;
};
