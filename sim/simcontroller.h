#pragma once

#include "sim/controllercore.h"
#include "sim/simfaults.h"
#include "sim/simline.h"
#include "sim/simtrace.h"
#include "sim/traceentry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class LineServer;

// A simulated motor controller on a pseudo-terminal (on Windows, which has
// none, on a TCP port of 127.0.0.1; see SimLine). The tool opens
// SlavePath() like a serial device and talks to the controller as it would
// to the real one; tests set memory cells and faults here and look at what
// went over the line in the trace.
//
// Thread safety: Start, Stop and the destructor from the owning thread, not
// concurrently with each other. Every other call may be made from any
// thread at any time, also while the controller is serving.
class SimController {
public:
    SimController(); // factory memory images, live values moving, no faults
    ~SimController();
    SimController(const SimController&) = delete;
    SimController& operator=(const SimController&) = delete;

    // Opens a new line (pty) and starts serving it. False (with a reason) when the
    // line cannot be made; true at once when already serving.
    bool Start(std::string* error = nullptr);
    // Stops serving and closes the pty; the tool then sees hang-up. The
    // memories and the trace are kept, and Start serves them again on a new
    // pty.
    void Stop();
    bool IsServing() const;

    // The port the tool opens: the path of the pty's slave side, such as
    // /dev/pts/7, or socket://127.0.0.1:PORT on Windows; empty while not
    // serving.
    std::string SlavePath() const;

    // Takes effect with the next request (the rate with the next byte); the
    // counters of the ...EveryNth faults start again at 0.
    void SetFaults(const SimFaults& faults);
    SimFaults GetFaults() const;
    // What the faults have done so far.
    SimFaultCounts FaultCounts() const;

    uint8_t Eeprom(uint8_t address) const;
    void SetEeprom(uint8_t address, uint8_t value);
    uint16_t Flash(uint16_t address) const;
    void SetFlash(uint16_t address, uint16_t value);
    // RAM as the tool saw it last; the live cells move on when the tool
    // reads RAM, and a value set in one of them while moving is overwritten
    // then.
    uint8_t Ram(uint8_t address) const;
    void SetRam(uint8_t address, uint8_t value);

    // Freezes or unfreezes the live RAM values (throttle, temperature,
    // battery voltage, output current, error flags). They move only while
    // this is on and the controller program runs (RAM mode byte 0).
    void SetLiveValuesMoving(bool moving);

    // Puts bytes on the line towards the tool, after whatever is queued,
    // paced like replies; traced as Raw once sent. Ignored while not serving.
    void SendRaw(const std::vector<uint8_t>& bytes);

    std::vector<TraceEntry> Trace() const;
    // Forgets the trace and sets RequestCount and ReplyCount to 0.
    void ClearTrace();
    // Requests received (well formed or not) and replies sent since the
    // start or the last ClearTrace.
    std::size_t RequestCount() const;
    std::size_t ReplyCount() const;

    // Called on the line thread with every trace entry as it is made. It
    // must not call SetTraceListener, Start, Stop, SetFaults, SendRaw,
    // SlavePath or IsServing (Stop waits for the line thread).
    void SetTraceListener(std::function<void(const TraceEntry&)> listener);

    // The three memories as a JSON file (see ImageFile). A file that cannot
    // be read or does not hold valid images changes nothing.
    bool SaveImages(const std::string& path, std::string* error = nullptr) const;
    bool LoadImages(const std::string& path, std::string* error = nullptr);

private:
    // The controller's part in one request, on the line thread: true when a
    // reply goes back, with the noise before it, a stray byte inside it and
    // the pause before all.
    bool Respond(const Packet& request, uint64_t arrivedMicros, Packet* reply,
                 std::vector<uint8_t>* noise, std::vector<uint8_t>* inside,
                 std::size_t* insideAfter, unsigned* latencyMs);
    // The line's damage to one reply that is sent, by the ...EveryNth faults.
    void Damage(Packet* reply, std::vector<uint8_t>* inside, std::size_t* insideAfter);
    std::vector<uint8_t> MakeNoise(unsigned count);
    // The next value of the generator behind noise, stray and changed bytes.
    uint32_t NextRandom();

    SimTrace m_trace;

    //! guards m_core, m_faults, m_counts, m_replies, m_noise, m_deafUntil
    mutable std::mutex m_mutex;
    ControllerCore m_core;
    SimFaults m_faults;
    SimFaultCounts m_counts;
    uint64_t m_replies = 0;   // replies made since the faults were set
    uint32_t m_noise = 1;     // generator of noise bytes
    uint64_t m_deafUntil = 0; // micros; the controller is rebooting until then

    mutable std::mutex m_lifeMutex; //!< guards m_line, m_server; taken before m_mutex
    SimLine m_line;
    std::unique_ptr<LineServer> m_server;
};

} // namespace sim
