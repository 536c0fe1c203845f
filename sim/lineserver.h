#pragma once

#include "sim/lineclock.h"
#include "sim/linetimer.h"
#include "sim/requestassembler.h"
#include "sim/simpacket.h"
#include "sim/simtrace.h"

#include "platform/autoresetevent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// The controller's end of the serial line: one thread that reads requests
// from the line (SimLine), hands each complete one to the controller and puts
// the answer back on the line, paced like a real line when a rate is set.
//
// The thread sleeps in WaitAny on the line, a timer and two events, so it
// wakes at once for data or Stop and precisely (LineTimer) for a byte's
// deadline; it never polls with fixed sleeps.
// A request counts as received when its last byte could have arrived; its
// reply starts no earlier than the latency after that, and each byte of it
// goes out at its own deadline on the line clock.
//
// Thread safety: Start and Stop by the owner, not concurrently with each
// other; SetBaudRate and SendRaw from any thread. The handler runs on the
// line thread.
class SimLine;

class LineServer {
public:
    // What the controller does about one request.
    struct Answer {
        std::optional<Packet> reply; // none: nothing goes back
        std::vector<uint8_t> noise;  // sent just before the reply
        unsigned latencyMs = 0;      // pause before the noise and the reply
        // Stray bytes sent within the reply, after its first insideAfter
        // bytes; the reply is traced with them, as it went on the line.
        std::vector<uint8_t> inside;
        std::size_t insideAfter = 0;
    };
    using Handler = std::function<Answer(const Packet& request, uint64_t arrivedMicros)>;

    LineServer(SimLine& line, SimTrace& trace, Handler handler);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    bool Start(std::string* error);
    void Stop();

    void SetBaudRate(unsigned baud) { m_baudRate.store(baud); }

    // Queues bytes for the tool; they leave in order after what is already
    // queued, paced like replies, and are traced as Raw once sent.
    void SendRaw(std::vector<uint8_t> bytes);

    // True when the line thread gave up because the line failed.
    bool Failed() const { return m_failed.load(); }

private:
    struct Arrived {
        Packet packet;
        uint64_t nanos; // when its last byte had arrived
    };
    struct Outgoing {
        TraceEntry::Kind kind;
        std::vector<uint8_t> bytes;
        uint64_t notBefore; // nanoseconds
        std::size_t next = 0;
    };

    void Run();
    void TakeRaw();
    void ServeArrived(uint64_t now);
    uint64_t SendDue(uint64_t now); // returns the next deadline, or UINT64_MAX
    bool Flush();
    bool ReadLine();

    SimLine& m_line;
    SimTrace& m_trace;
    const Handler m_handler;
    LineTimer m_timer;

    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_failed{false};
    std::atomic<unsigned> m_baudRate{0};
    platform::AutoResetEvent m_stopEvent;
    platform::AutoResetEvent m_rawEvent;

    std::mutex m_rawMutex; //!< guards m_raw
    std::deque<Outgoing> m_raw;

    // Line thread only.
    LineClock m_clock;
    RequestAssembler m_assembler;
    std::deque<Arrived> m_arrived;
    std::deque<Outgoing> m_outgoing;
    std::vector<uint8_t> m_unwritten;      // taken off m_outgoing, not yet taken by the line
    std::vector<TraceEntry> m_sentPending; // complete, traced as they are written
};

} // namespace sim
