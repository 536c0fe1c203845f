/*
 * Runs the thread that plays the controller's end of the line. Bytes read are assembled into
 * packets, which wait in m_arrived until their arrival time and then go to the handler; its
 * replies wait in m_outgoing, move byte by byte to m_unwritten when due, and are written from
 * there. Each pass does what is due, then sleeps until the next deadline, an event or activity on
 * the line. Other threads hand over raw bytes through a locked queue and the rate through an
 * atomic. A line or wait failure sets m_failed and ends the thread.
 */
#include "sim/lineserver.h"

#include "sim/simline.h"

#include "platform/waitany.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

namespace sim {

namespace {
// The largest time, so that std::min prefers a real deadline to it.
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kNanosPerMilli = 1000000;
} // namespace

LineServer::LineServer(SimLine& line, SimTrace& trace, Handler handler)
    : m_line(line), m_trace(trace), m_handler(std::move(handler))
{
}

LineServer::~LineServer()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    Stop();
}

bool LineServer::Start(std::string* error)
{
    // A thread that ended on a failure is still joinable, so Stop has to come before a new Start
    // can launch another.
    if (m_thread.joinable())
        return true;
    if (!m_timer.Create(error))
        return false;
    // Cleared before the thread exists; left over from an earlier Stop, the flag would end the new
    // thread at once.
    m_stopping.store(false);
    m_stopEvent.Reset();
    try {
        m_thread = std::thread(&LineServer::Run, this);
    } catch (const std::system_error& e) {
        if (error)
            *error = e.what();
        return false;
    }
    return true;
}

void LineServer::Stop()
{
    if (!m_thread.joinable())
        return;
    // Set before the event, so that the thread woken by it finds the flag at the top of its loop.
    m_stopping.store(true);
    m_stopEvent.Set();
    m_thread.join();
}

void LineServer::SendRaw(std::vector<uint8_t> bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_rawMutex);
        m_raw.push_back({TraceEntry::Kind::Raw, std::move(bytes), MonotonicNanos()});
    }
    // Signalled after the bytes are queued, so the woken thread finds them.
    m_rawEvent.Set();
}

void LineServer::Run()
{
    LineTimer::SharpenThread();

    while (!m_stopping.load()) {
        // Raw bytes first: a rate set before they were queued must already
        // hold for them.
        TakeRaw();
        m_clock.SetBaudRate(m_baudRate.load());
        // One time serves both calls, so a reply without latency at rate 0 is made and sent in the
        // same pass.
        const uint64_t now = MonotonicNanos();
        ServeArrived(now);
        uint64_t wake = SendDue(now);
        if (!Flush())
            break;
        if (!m_arrived.empty())
            wake = std::min(wake, m_arrived.front().nanos);
        m_timer.Arm(wake);

        // No timeout is needed, as the timer carries the next deadline. The line is told whether
        // unwritten bytes remain.
        const platform::WaitResult r =
            platform::WaitAny({&m_stopEvent, &m_rawEvent},
                              {m_line.WaitHandle(!m_unwritten.empty()), m_timer.WaitHandle()}, -1);
        if (r.status == platform::WaitStatus::Failed) {
            m_failed.store(true);
            break;
        }
        if (r.status != platform::WaitStatus::Fd)
            continue; // stop (checked at the top) or raw bytes queued
        // The timer is second in the list above. The next pass does the work that has come due.
        if (r.index == 1) {
            m_timer.Consume();
            continue;
        }
        if (!m_line.Serviced(r.revents)) {
            m_failed.store(true);
            break;
        }
        if (!ReadLine())
            break;
    }
}

void LineServer::TakeRaw()
{
    std::lock_guard<std::mutex> lock(m_rawMutex);
    while (!m_raw.empty()) {
        m_outgoing.push_back(std::move(m_raw.front()));
        m_raw.pop_front();
    }
}

void LineServer::ServeArrived(uint64_t now)
{
    // Arrival times never go down, because the clock chains them, so looking at the front is
    // enough.
    while (!m_arrived.empty() && m_arrived.front().nanos <= now) {
        const Arrived a = m_arrived.front();
        m_arrived.pop_front();
        const uint64_t micros = a.nanos / 1000;
        m_trace.Add({TraceEntry::Kind::Request, micros, {a.packet.begin(), a.packet.end()}});
        Answer answer = m_handler(a.packet, micros);
        // Without a reply, any noise in the answer is dropped too.
        if (!answer.reply)
            continue;
        // Latency counts from the arrival of the request's last byte: 5 ms plus a latency of 20
        // gives 25 ms.
        const uint64_t notBefore = a.nanos + answer.latencyMs * kNanosPerMilli;
        if (!answer.noise.empty())
            m_outgoing.push_back({TraceEntry::Kind::Noise, std::move(answer.noise), notBefore});
        std::vector<uint8_t> bytes(answer.reply->begin(), answer.reply->end());
        if (!answer.inside.empty()) {
            // A position past the end is clamped, which appends the extra bytes to the reply.
            const std::size_t at = std::min(answer.insideAfter, bytes.size());
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), answer.inside.begin(),
                         answer.inside.end());
        }
        m_outgoing.push_back({TraceEntry::Kind::Reply, std::move(bytes), notBefore});
    }
}

// Strictly first in, first out: an item waits for those before it even if its own time has come.
// Returns the deadline of the next byte, or kNever when the queue is empty.
uint64_t LineServer::SendDue(uint64_t now)
{
    while (!m_outgoing.empty()) {
        Outgoing& item = m_outgoing.front();
        // An item without bytes skips this and is finished below.
        if (item.next < item.bytes.size()) {
            const uint64_t deadline = m_clock.NextSendDeadline(item.notBefore);
            if (deadline > now)
                return deadline;
            m_unwritten.push_back(item.bytes[item.next++]);
            m_clock.Sent(deadline);
        }
        if (item.next == item.bytes.size()) {
            // The time 0 is a placeholder that Flush fills in.
            m_sentPending.push_back({item.kind, 0, std::move(item.bytes)});
            m_outgoing.pop_front();
        }
    }
    return kNever;
}

bool LineServer::Flush()
{
    // Traced before the write, so that whatever the tool has read is already
    // in the trace when it looks.
    if (!m_sentPending.empty()) {
        const uint64_t micros = MonotonicNanos() / 1000;
        for (TraceEntry& e : m_sentPending) {
            e.micros = micros;
            m_trace.Add(std::move(e));
        }
        m_sentPending.clear();
    }
    std::size_t done = 0;
    while (done < m_unwritten.size()) {
        const int n =
            m_line.Write(m_unwritten.data() + done, static_cast<int>(m_unwritten.size() - done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            break; // the tool is not reading; wait for room
        m_failed.store(true);
        return false;
    }
    // Bytes the line did not take stay at the front, ahead of those added in the next pass.
    m_unwritten.erase(m_unwritten.begin(), m_unwritten.begin() + static_cast<std::ptrdiff_t>(done));
    return true;
}

bool LineServer::ReadLine()
{
    uint8_t buffer[256];
    for (;;) {
        const int n = m_line.Read(buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            m_failed.store(true);
            return false;
        }
        const uint64_t readAt = MonotonicNanos();
        // The rate may have changed while the thread slept in the wait; these
        // bytes came at the new one.
        m_clock.SetBaudRate(m_baudRate.load());
        // The bytes share one read time, and Arrive spaces them out: at 9600 baud, eight bytes
        // arrive from about 1.04 to 8.33 ms after it. A packet gets the time of the byte that
        // completes it.
        for (int i = 0; i < n; ++i) {
            const uint64_t arrival = m_clock.Arrive(readAt);
            if (std::optional<Packet> p = m_assembler.Feed(buffer[i]))
                m_arrived.push_back({*p, arrival});
        }
    }
}

} // namespace sim
