#include "link/networkline.h"

#include "platform/tickcount.h"

#include <algorithm>
#include <optional>

namespace {

using Telnet = CTelnetStream;

// How long the answers this side owes the server (a refused option) may
// wait for room on the connection; they are a few bytes.
constexpr int kReplySendMs = 1000;
// The most reads one look at the connection takes, so that a server that
// floods it cannot hold the line's lock for ever.
constexpr int kMaxPumps = 64;
// The most answers kept for a setting that waits for them.
constexpr std::size_t kMaxEvents = 64;

// SET-CONTROL's values.
constexpr uint8_t kNoFlowControl = 1;
constexpr uint8_t kXonXoffFlowControl = 2;
constexpr uint8_t kDtrOff = 9;
constexpr uint8_t kRtsOn = 11;
constexpr uint8_t kRtsOff = 12;
// PURGE-DATA's value for both directions.
constexpr uint8_t kPurgeBoth = 3;

struct Command {
    uint8_t command;
    std::vector<uint8_t> value;
    std::optional<std::vector<uint8_t>> answer;
};

int RemainingMs(uint64_t start, int timeoutMs)
{
    const uint64_t elapsed = platform::TickCount() - start;
    return elapsed >= static_cast<uint64_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(elapsed);
}

// What the line settings ask of the server, in the order sent: the modem
// lines first (DTR low, and RTS as on a local line: held low, or held high
// for "enabled" and "handshake", whose output is never held for CTS), then
// the flow control and the four settings of the bytes. A server answers in
// the order asked; one that cannot set the modem lines (ser2net on a
// pseudo-terminal) leaves their commands unanswered, which the answer to
// the last command then shows.
std::vector<Command> CommandsFor(const LineSettings& s)
{
    const uint8_t stopSize = s.stopBits == 2 ? 2 : s.stopBits == 1 ? 3 : 1;
    return {
        {Telnet::kSetControl, {kDtrOff}, {}},
        {Telnet::kSetControl, {s.rtsControl == 0 ? kRtsOff : kRtsOn}, {}},
        {Telnet::kSetControl, {s.outXonXoff ? kXonXoffFlowControl : kNoFlowControl}, {}},
        {Telnet::kSetBaudRate,
         {static_cast<uint8_t>(s.baudRate >> 24), static_cast<uint8_t>(s.baudRate >> 16),
          static_cast<uint8_t>(s.baudRate >> 8), static_cast<uint8_t>(s.baudRate)},
         {}},
        {Telnet::kSetDataSize, {s.byteSize}, {}},
        {Telnet::kSetParity, {static_cast<uint8_t>(s.parity + 1)}, {}},
        {Telnet::kSetStopSize, {stopSize}, {}},
    };
}

// SET-CONTROL's values come in groups: outbound flow control (0-3, 17-19),
// DTR (7-9), RTS (10-12), inbound flow control (13-16).
int ControlGroup(uint8_t value)
{
    if (value >= 7 && value <= 9)
        return 1;
    if (value >= 10 && value <= 12)
        return 2;
    if (value >= 13 && value <= 16)
        return 3;
    return 0;
}

bool SameGroup(const Command& c, const std::vector<uint8_t>& answer)
{
    return answer.size() == 1 && ControlGroup(answer[0]) == ControlGroup(c.value[0]);
}

bool IsModemLine(const Command& c)
{
    return c.command == Telnet::kSetControl && !c.value.empty() && c.value[0] >= 8 &&
           c.value[0] <= 13;
}

// A command the server answered as asked, or a modem line it left
// unanswered once it had answered the last command.
bool Confirmed(const Command& c, bool lastAnswered)
{
    if (c.answer)
        return *c.answer == c.value;
    return lastAnswered && IsModemLine(c);
}

// The settings the server's answers say it applied; what it did not
// answer stays as asked.
LineSettings Answered(const LineSettings& asked, const std::vector<Command>& commands)
{
    LineSettings s = asked;
    for (const Command& c : commands) {
        if (!c.answer)
            continue;
        const std::vector<uint8_t>& v = *c.answer;
        if (c.command == Telnet::kSetBaudRate && v.size() == 4)
            s.baudRate = static_cast<uint32_t>(v[0]) << 24 | static_cast<uint32_t>(v[1]) << 16 |
                         static_cast<uint32_t>(v[2]) << 8 | v[3];
        else if (c.command == Telnet::kSetDataSize && v.size() == 1)
            s.byteSize = v[0];
        else if (c.command == Telnet::kSetParity && v.size() == 1 && v[0] >= 1 && v[0] <= 5)
            s.parity = static_cast<uint8_t>(v[0] - 1);
        else if (c.command == Telnet::kSetStopSize && v.size() == 1)
            s.stopBits = v[0] == 2 ? 2 : v[0] == 3 ? 1 : 0;
        else if (c.command == Telnet::kSetControl && v.size() == 1 &&
                 (v[0] == kNoFlowControl || v[0] == kXonXoffFlowControl))
            s.outXonXoff = v[0] == kXonXoffFlowControl;
        else if (c.command == Telnet::kSetControl && v.size() == 1 && v[0] == kRtsOff)
            s.rtsControl = 0;
        else if (c.command == Telnet::kSetControl && v.size() == 1 && v[0] == kRtsOn &&
                 asked.rtsControl == 0)
            s.rtsControl = 1;
    }
    return s;
}

// What no serial line takes, refused before anything is sent: as on a
// local line; RTS toggle needs a driver's RS-485 mode, which the COM port
// control cannot ask for.
bool Takes(const LineSettings& s)
{
    return s.baudRate > 0 && s.byteSize >= 5 && s.byteSize <= 8 && s.parity <= 4 &&
           s.stopBits <= 2 && s.stopBits != 1 && s.rtsControl <= 2;
}

LineSettings OpeningSettings()
{
    LineSettings s;
    s.baudRate = 9600;
    s.byteSize = 8;
    s.parity = 0;
    s.stopBits = 0;
    s.outXonXoff = false;
    s.rtsControl = 0;
    return s;
}

} // namespace

static_assert(CNetworkLine::kConnectTimeoutMs == 5000,
              "PortOpenError::NoAnswer's text names the connect time-out");

CNetworkLine::CNetworkLine(const NetworkPort& port) : m_port(port), m_settings(OpeningSettings()) {}

CNetworkLine::~CNetworkLine()
{
    Close();
}

PortOpenError CNetworkLine::Open(const LineWaits& waits, std::string* detail)
{
    const uint64_t start = platform::TickCount();
    std::string systemWords;
    switch (m_socket.Connect(m_port.host, m_port.port, kConnectTimeoutMs, waits.owner, waits.stop,
                             waits.cancel, &systemWords)) {
    case platform::ConnectStatus::Connected: break;
    case platform::ConnectStatus::NoSuchHost: return PortOpenError::NoSuchHost;
    case platform::ConnectStatus::Refused: return PortOpenError::ConnectionRefused;
    case platform::ConnectStatus::TimedOut: return PortOpenError::NoAnswer;
    case platform::ConnectStatus::Stopped:
        if (detail != nullptr)
            *detail = "the opening was stopped";
        return PortOpenError::Other;
    case platform::ConnectStatus::Failed:
        if (detail != nullptr)
            *detail = systemWords;
        return PortOpenError::Other;
    }
    m_settings = OpeningSettings();
    if (!Telnet())
        return PortOpenError::None;

    // The server must take the COM port control within what is left of the
    // connect time-out; one that refuses it, closes, or says nothing at all
    // (a raw port, some other service) is no RFC 2217 server.
    if (!SendRaw(Telnet::Opening(), kConnectTimeoutMs, waits)) {
        Close();
        return PortOpenError::NotRfc2217Server;
    }
    const Awaited agreed = Await(
        [this]() -> std::optional<Awaited> {
            for (const Telnet::Event& e : m_events) {
                if (e.kind == Telnet::Event::Kind::ComPortAgreed)
                    return Awaited::Answered;
                if (e.kind == Telnet::Event::Kind::ComPortRefused)
                    return Awaited::Refused;
            }
            return std::nullopt;
        },
        RemainingMs(start, kConnectTimeoutMs), waits);
    if (agreed != Awaited::Answered) {
        Close();
        // A server that takes the connection and closes it at once has
        // refused it (its line is in use, or it serves nobody from here).
        if (agreed == Awaited::Stopped || agreed == Awaited::Ended) {
            if (detail != nullptr)
                *detail = agreed == Awaited::Stopped ? "the opening was stopped"
                                                     : "the server closed the connection";
            return PortOpenError::Other;
        }
        return PortOpenError::NotRfc2217Server;
    }
    // What the server's line held before is no answer to anything this
    // line will ask; later discards are this side's alone.
    SendRaw(Telnet::ComPort(Telnet::kPurgeData, {kPurgeBoth}), kConnectTimeoutMs, waits);
    LineSettings applied;
    const int left = RemainingMs(start, kConnectTimeoutMs);
    const Awaited answered = Exchange(OpeningSettings(), applied, left > 0 ? left : 1, waits);
    // A server that takes the COM port control but answers none of its
    // settings would hold up every later change just as long.
    if (answered != Awaited::Answered && answered != Awaited::Refused) {
        Close();
        if (answered == Awaited::TimedOut)
            return PortOpenError::NoAnswer;
        if (detail != nullptr)
            *detail = answered == Awaited::Stopped ? "the opening was stopped"
                                                   : "the server closed the connection";
        return PortOpenError::Other;
    }
    m_settings = applied;
    return PortOpenError::None;
}

void CNetworkLine::Close()
{
    m_socket.Close();
    std::lock_guard<std::mutex> guard(m_receiveLock);
    m_pending.clear();
    m_events.clear();
    m_telnet = CTelnetStream();
}

int CNetworkLine::Pump(std::vector<uint8_t>& data)
{
    uint8_t raw[256];
    const int n = m_socket.Receive(raw, sizeof raw);
    if (n <= 0)
        return n;
    if (!Telnet()) {
        data.insert(data.end(), raw, raw + n);
        return n;
    }
    Telnet::Output out;
    m_telnet.Take(raw, static_cast<std::size_t>(n), out);
    data.insert(data.end(), out.data.begin(), out.data.end());
    if (!out.events.empty()) {
        m_events.insert(m_events.end(), out.events.begin(), out.events.end());
        // Answers nobody waits for are dropped, so a server that sends them
        // without end cannot fill the memory.
        if (m_events.size() > kMaxEvents)
            m_events.erase(m_events.begin(),
                           m_events.begin() + static_cast<long>(m_events.size() - kMaxEvents));
        m_answered.Set();
    }
    if (!out.reply.empty())
        SendRaw(out.reply, kReplySendMs, {});
    return n;
}

bool CNetworkLine::SendRaw(const std::vector<uint8_t>& bytes, int timeoutMs, const LineWaits& waits)
{
    std::lock_guard<std::mutex> guard(m_sendLock);
    const int count = static_cast<int>(bytes.size());
    return m_socket.Send(bytes.data(), count, timeoutMs, waits.owner, waits.stop) == count;
}

template <class Done>
CNetworkLine::Awaited CNetworkLine::Await(Done done, int timeoutMs, const LineWaits& waits)
{
    const uint64_t start = platform::TickCount();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_receiveLock);
            bool ended = false;
            for (int i = 0; i < kMaxPumps; ++i) {
                const int n = Pump(m_pending);
                ended = n < 0;
                if (n <= 0)
                    break;
            }
            if (const std::optional<Awaited> decided = done())
                return *decided;
            if (ended)
                return Awaited::Ended;
        }
        const int remaining = RemainingMs(start, timeoutMs);
        if (remaining == 0)
            return Awaited::TimedOut;
        // While the line opens no reader takes the answers, and the cancel
        // source has the third place; afterwards a reader may take them and
        // says so through m_answered.
        platform::Event* third = waits.cancel != nullptr ? waits.cancel : &m_answered;
        const platform::WaitResult r =
            m_socket.WaitReadable(waits.owner, waits.stop, third, remaining);
        if (r.status == platform::WaitStatus::Event && (r.index < 2 || third == waits.cancel))
            return Awaited::Stopped;
        if (r.status == platform::WaitStatus::Failed)
            return Awaited::Ended;
    }
}

CNetworkLine::Awaited CNetworkLine::Exchange(const LineSettings& settings, LineSettings& out,
                                             int timeoutMs, const LineWaits& waits)
{
    std::vector<Command> commands = CommandsFor(settings);
    std::vector<uint8_t> bytes;
    for (const Command& c : commands) {
        const std::vector<uint8_t> one = Telnet::ComPort(c.command, c.value);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    {
        std::lock_guard<std::mutex> guard(m_receiveLock);
        m_events.clear();
    }
    out = settings;
    if (!SendRaw(bytes, kConnectTimeoutMs, waits))
        return Awaited::Ended;
    const Awaited answered = Await(
        [this, &commands]() -> std::optional<Awaited> {
            // Each answer goes to the first command of its kind not yet
            // answered that it can be the answer to: the server answers in
            // the order asked, and a SET-CONTROL answer tells which of the
            // three it answers by its value's group.
            for (const Telnet::Event& e : m_events) {
                if (e.kind != Telnet::Event::Kind::ComPortAnswer)
                    continue;
                for (Command& c : commands) {
                    if (c.command == e.command && !c.answer &&
                        (c.command != Telnet::kSetControl || SameGroup(c, e.value))) {
                        c.answer = e.value;
                        break;
                    }
                }
            }
            m_events.clear();
            const bool last = commands.back().answer.has_value();
            const bool all = std::all_of(commands.begin(), commands.end(), [](const Command& c) {
                return c.answer.has_value() || IsModemLine(c);
            });
            return last && all ? std::optional<Awaited>(Awaited::Answered) : std::nullopt;
        },
        timeoutMs, waits);
    out = Answered(settings, commands);
    if (answered != Awaited::Answered)
        return answered;
    return std::all_of(commands.begin(), commands.end(),
                       [](const Command& c) { return Confirmed(c, true); })
               ? Awaited::Answered
               : Awaited::Refused;
}

CLine::ReadStatus CNetworkLine::Read(uint8_t* buffer, int size, int& count, int timeoutMs,
                                     const LineWaits& waits, std::unique_lock<std::mutex>& rx)
{
    {
        // Data that came while a setting waited for its answer goes first.
        rx.lock();
        std::lock_guard<std::mutex> guard(m_receiveLock);
        if (!m_pending.empty()) {
            count = std::min(size, static_cast<int>(m_pending.size()));
            std::copy(m_pending.begin(), m_pending.begin() + count, buffer);
            m_pending.erase(m_pending.begin(), m_pending.begin() + count);
            return ReadStatus::Bytes;
        }
        rx.unlock();
    }
    const platform::WaitResult r =
        m_socket.WaitReadable(waits.owner, waits.stop, nullptr, timeoutMs);
    if (r.status == platform::WaitStatus::Timeout)
        return ReadStatus::Empty;
    if (r.status == platform::WaitStatus::Event)
        return ReadStatus::Stopped;
    if (r.status == platform::WaitStatus::Failed)
        return ReadStatus::Ended;
    rx.lock();
    std::lock_guard<std::mutex> guard(m_receiveLock);
    std::vector<uint8_t> data;
    if (Pump(data) < 0)
        return ReadStatus::Ended;
    // A read of Telnet commands alone brings no data; the reader reads again.
    if (data.empty())
        return ReadStatus::Empty;
    count = std::min(size, static_cast<int>(data.size()));
    std::copy(data.begin(), data.begin() + count, buffer);
    m_pending.insert(m_pending.end(), data.begin() + count, data.end());
    return ReadStatus::Bytes;
}

void CNetworkLine::DiscardInput()
{
    // What has arrived is dropped here; the Telnet commands among it are
    // still taken, and a command split at the end of it is completed by
    // the next read.
    std::lock_guard<std::mutex> guard(m_receiveLock);
    std::vector<uint8_t> stale;
    for (int i = 0; i < kMaxPumps && Pump(stale) > 0; ++i)
        stale.clear();
    m_pending.clear();
}

int CNetworkLine::Write(const uint8_t* bytes, int count, int timeoutMs, const LineWaits& waits)
{
    if (count <= 0)
        return 0;
    std::vector<uint8_t> wire;
    if (Telnet())
        Telnet::Escape(bytes, static_cast<std::size_t>(count), wire);
    else
        wire.assign(bytes, bytes + count);
    return SendRaw(wire, timeoutMs, waits) ? count : 0;
}

bool CNetworkLine::ReadSettings(uint8_t, LineSettings& out) const
{
    if (!m_socket.IsOpen())
        return false;
    out = m_settings;
    return true;
}

bool CNetworkLine::ApplySettings(const LineSettings& settings, const LineWaits& waits)
{
    if (!m_socket.IsOpen() || !Takes(settings))
        return false;
    if (!Telnet()) {
        // The server has its own settings; these only time the writes.
        m_settings = settings;
        return true;
    }
    LineSettings answered;
    const Awaited taken = Exchange(settings, answered, kConnectTimeoutMs, waits);
    if (taken == Awaited::Answered) {
        m_settings = settings;
        return true;
    }
    // Unanswered: asking again would wait as long for nothing.
    if (taken != Awaited::Refused)
        return false;
    // Refused: the line goes back to what it had, and says what the server
    // then answered.
    LineSettings restored;
    Exchange(m_settings, restored, kConnectTimeoutMs, waits);
    m_settings = restored;
    return false;
}
