#include "bench/soakrun.h"

#include "link/zelexception.h"
#include "platform/autoresetevent.h"
#include "platform/waitany.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// The controller chooses its program at reset by this FLASH word; the soak
// never writes it, so a reset always comes up in the program and RAM stays
// as it was.
constexpr uint16_t kStartAddressCell = 2;
constexpr uint16_t kStartProgram = 0x2A03;

// The first fault sets each bring one fault alone, so that even a short run
// has met every one of them.
constexpr int kForcedFaultSets = 8;

double MillisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A reply of eight bytes whose first seven add up to 0 modulo 256: a stray
// byte equal to the reply's own checksum went in, and the first seven bytes
// pass for a packet with its data shifted by one place.
bool StrayPassesChecksum(const sim::TraceEntry& entry)
{
    if (entry.kind != sim::TraceEntry::Kind::Reply || entry.bytes.size() != 8)
        return false;
    unsigned sum = 0;
    for (std::size_t i = 0; i < 7; ++i)
        sum += entry.bytes[i];
    return sum % 256 == 0;
}

} // namespace

SoakRun::SoakRun(const Settings& settings) : m_settings(settings), m_random(settings.seed) {}

SoakRun::~SoakRun()
{
    m_sim.SetTraceListener({});
}

const char* SoakRun::OperationName(Operation op)
{
    static constexpr const char* kNames[] = {"GetEeprom", "GetFlash", "GetRam",
                                             "SetEeprom", "SetFlash", "ResetController"};
    return kNames[op];
}

// The longest a failing transaction can take, read off ReadTransaction and
// WriteTransaction in link/link.cpp: `retries` attempts, each sending its
// request and then waiting up to `retries` times, each wait at most the
// retry delay (a reply that does not match ends its wait early and never
// lengthens it); a write's attempt pauses for the write delay between the
// write and its read-back. A reset waits for no reply, only the reset delay.
//   read:  retries x retries x retryDelay
//   write: retries x (writeDelay + retries x retryDelay)
//   reset: resetDelay (0 here)
double SoakRun::BoundMs(Operation op) const
{
    const double retries = m_settings.retries;
    const double retryDelay = m_settings.retryDelayMs;
    switch (op) {
    case kSetEeprom:
    case kSetFlash: return retries * (m_settings.writeDelayMs + retries * retryDelay);
    case kReset: return 0;
    default: return retries * retries * retryDelay;
    }
}

int SoakRun::Uniform(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

bool SoakRun::Chance(double p)
{
    return std::uniform_real_distribution<double>(0, 1)(m_random) < p;
}

void SoakRun::ChangeFaults(long long now)
{
    // Past the first sets, a lost, damaged or padded reply comes every 5th
    // to 60th reply. A fault that makes every transaction slow (late
    // replies) or fail (another address, writes not taken) is rarer and
    // lasts only a few transactions, or the run would mostly wait.
    const int forced = m_faultSets < kForcedFaultSets ? static_cast<int>(m_faultSets) : -1;
    const bool clean = forced < 0 && Chance(0.2);
    const auto on = [&](int kind, double p) {
        return !clean && (forced == kind || (forced < 0 && Chance(p)));
    };
    sim::SimFaults f;
    if (on(0, 0.3))
        f.dropEveryNth = static_cast<unsigned>(Uniform(5, 60));
    if (on(1, 0.3))
        f.corruptEveryNth = static_cast<unsigned>(Uniform(5, 60));
    if (on(2, 0.35))
        f.changeByteEveryNth = static_cast<unsigned>(Uniform(3, 40));
    if (on(3, 0.3))
        f.strayInsideEveryNth = static_cast<unsigned>(Uniform(5, 60));
    if (on(4, 0.3))
        f.noiseBytes = static_cast<unsigned>(Uniform(1, 12));
    // Beyond one wait always; now and then beyond a whole attempt, when the
    // reply to one attempt arrives during the next.
    if (on(5, 0.05))
        f.latencyMs = static_cast<unsigned>(
            Uniform(m_settings.retryDelayMs + 5,
                    m_settings.retries * m_settings.retryDelayMs + m_settings.retryDelayMs / 2));
    f.wrongAddress = on(6, 0.03);
    f.writesDoNotStick = on(7, 0.04);
    const bool slow = f.latencyMs != 0 || f.wrongAddress || f.writesDoNotStick;
    m_sim.SetFaults(f);
    ++m_faultSets;
    m_nextChange = now + (slow ? Uniform(2, 10) : Uniform(10, 100));
}

bool SoakRun::Transact(Operation op, bool& wrong, std::string& what)
{
    wrong = false;
    char text[96];
    try {
        switch (op) {
        case kGetEeprom: {
            const auto address = static_cast<uint8_t>(Uniform(0, 255));
            uint8_t value = 0;
            m_link.GetEeprom(address, value);
            wrong = value != m_sim.Eeprom(address);
            std::snprintf(text, sizeof text, "GetEeprom %u: link 0x%02x, controller 0x%02x",
                          address, value, m_sim.Eeprom(address));
            what = text;
            return true;
        }
        case kGetFlash: {
            const auto address = static_cast<uint16_t>(Uniform(0, 65535));
            uint16_t value = 0;
            m_link.GetFlash(address, value);
            wrong = value != m_sim.Flash(address);
            std::snprintf(text, sizeof text, "GetFlash 0x%04x: link 0x%04x, controller 0x%04x",
                          address, value, m_sim.Flash(address));
            what = text;
            return true;
        }
        case kGetRam: {
            const auto address = static_cast<uint8_t>(Uniform(0, 255));
            uint8_t value[3] = {};
            m_link.GetRam(address, value);
            for (int i = 0; i < 3; ++i)
                wrong = wrong || value[i] != m_sim.Ram(static_cast<uint8_t>(address + i));
            std::snprintf(text, sizeof text,
                          "GetRam 0x%02x: link %02x %02x %02x, controller %02x %02x %02x", address,
                          value[0], value[1], value[2], m_sim.Ram(address),
                          m_sim.Ram(static_cast<uint8_t>(address + 1)),
                          m_sim.Ram(static_cast<uint8_t>(address + 2)));
            what = text;
            return true;
        }
        case kSetEeprom: {
            const auto address = static_cast<uint8_t>(Uniform(0, 255));
            const auto value = static_cast<uint8_t>(Uniform(0, 255));
            const bool done = m_link.SetEeprom(address, value);
            // The write request went before its read-back, so the
            // controller has taken it by now when it was taken at all.
            wrong = done && m_sim.Eeprom(address) != value;
            std::snprintf(text, sizeof text, "SetEeprom %u := 0x%02x: controller 0x%02x", address,
                          value, m_sim.Eeprom(address));
            what = text;
            return done;
        }
        case kSetFlash: {
            uint16_t address = kStartAddressCell;
            while (address == kStartAddressCell)
                address = static_cast<uint16_t>(Uniform(0, 65535));
            const auto value = static_cast<uint16_t>(Uniform(0, 65535));
            const bool done = m_link.SetFlash(address, value);
            wrong = done && m_sim.Flash(address) != value;
            std::snprintf(text, sizeof text, "SetFlash 0x%04x := 0x%04x: controller 0x%04x",
                          address, value, m_sim.Flash(address));
            what = text;
            return done;
        }
        case kReset: return m_link.ResetController();
        case kOperations: break;
        }
    } catch (const CZelException&) {
    }
    return false;
}

double SoakRun::MeasureSlackMs()
{
    platform::AutoResetEvent never;
    double overshoot = 0;
    for (int i = 0; i < 10; ++i) {
        const Clock::time_point start = Clock::now();
        platform::WaitAny({&never}, {}, m_settings.retryDelayMs);
        overshoot = std::max(overshoot, MillisSince(start) - m_settings.retryDelayMs);
    }
    double roundTrip = 0;
    for (int i = 0; i < 20; ++i) {
        const Clock::time_point start = Clock::now();
        uint8_t value;
        try {
            m_link.GetEeprom(127, value);
        } catch (const CZelException&) {
        }
        roundTrip = std::max(roundTrip, MillisSince(start));
    }
    // Every wait of a failure may end that late, and every attempt costs
    // about what a whole clean transaction costs besides its waits.
    const double waits = m_settings.retries * m_settings.retries;
    return waits * overshoot + m_settings.retries * roundTrip;
}

bool SoakRun::Run(std::string* error)
{
    if (!m_sim.Start(error))
        return false;
    m_sim.SetLiveValuesMoving(false);
    m_sim.SetFlash(kStartAddressCell, kStartProgram);
    m_sim.SetTraceListener([this](const sim::TraceEntry& entry) {
        if (StrayPassesChecksum(entry))
            m_straysPassing.fetch_add(1);
    });
    m_link.Port().SetPortName(m_sim.SlavePath());
    if (!m_link.Port().Open() || !m_link.StartReader()) {
        if (error)
            *error = "cannot open " + m_sim.SlavePath();
        return false;
    }
    m_link.SetRetries(m_settings.retries);
    m_link.SetRetryDelay(m_settings.retryDelayMs);
    m_link.SetWriteDelay(m_settings.writeDelayMs);
    m_link.SetResetDelay(0);

    // The measure is taken once, while the machine's load goes on changing
    // during the run; twice what it found, and never less than the floor,
    // keeps a busy moment from passing for a link that waits too long,
    // while a link that ran extra attempts or never ended a wait still
    // shows.
    m_measuredMs = MeasureSlackMs();
    m_slackMs = std::max(2 * m_measuredMs, static_cast<double>(m_settings.slackFloorMs));

    const Clock::time_point runStart = Clock::now();
    long long seenStrays = m_straysPassing.load();
    for (long long t = 0; t < m_settings.transactions; ++t) {
        if (t == m_nextChange)
            ChangeFaults(t);
        const auto op = static_cast<Operation>(Uniform(0, kOperations - 1));
        // A late reply to the transaction before may be the one taken here.
        const long long straysBefore = seenStrays;
        seenStrays = m_straysPassing.load();
        const Clock::time_point start = Clock::now();
        bool wrong = false;
        std::string what;
        const bool done = Transact(op, wrong, what);
        const double took = MillisSince(start);

        OperationTally& tally = m_tally[op];
        ++tally.transactions;
        if (done) {
            ++tally.successes;
            if (wrong) {
                ++tally.wrongValues;
                const bool atLimit = m_straysPassing.load() != straysBefore;
                if (atLimit)
                    ++tally.wrongAtLimit;
                if (m_wrongNotes.size() < kMaxWrongNotes)
                    m_wrongNotes.push_back("transaction " + std::to_string(t) + ", " + what +
                                           (atLimit ? " (a stray byte passed the checksum)" : ""));
            }
        } else {
            tally.shortestFailureMs =
                tally.failures == 0 ? took : std::min(tally.shortestFailureMs, took);
            ++tally.failures;
            tally.longestFailureMs = std::max(tally.longestFailureMs, took);
            if (took > BoundMs(op))
                ++tally.overBound;
            if (took > BoundMs(op) + m_slackMs)
                ++tally.beyondSlack;
        }
    }
    m_seconds = MillisSince(runStart) / 1000;
    m_injected = m_sim.FaultCounts();
    m_sim.SetFaults({});
    return true;
}

SoakRun::OperationTally SoakRun::Total() const
{
    OperationTally total;
    for (const OperationTally& t : m_tally) {
        total.transactions += t.transactions;
        total.successes += t.successes;
        total.wrongValues += t.wrongValues;
        total.wrongAtLimit += t.wrongAtLimit;
        if (t.failures != 0)
            total.shortestFailureMs = total.failures == 0
                                          ? t.shortestFailureMs
                                          : std::min(total.shortestFailureMs, t.shortestFailureMs);
        total.failures += t.failures;
        total.longestFailureMs = std::max(total.longestFailureMs, t.longestFailureMs);
        total.overBound += t.overBound;
        total.beyondSlack += t.beyondSlack;
    }
    return total;
}

bool SoakRun::Passed() const
{
    const OperationTally total = Total();
    return total.wrongValues == total.wrongAtLimit && total.beyondSlack == 0;
}

std::string SoakRun::Table() const
{
    std::string out;
    char line[256];
    const auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        out += line;
    };
    add("link soak: %lld transactions, seed %u, retries %d, retry delay %d ms, write delay %d ms, "
        "reset delay 0 ms, %.1f s\n",
        m_settings.transactions, m_settings.seed, m_settings.retries, m_settings.retryDelayMs,
        m_settings.writeDelayMs, m_seconds);
    add("%-16s %12s %10s %9s %6s %14s %13s %9s %11s %12s\n", "operation", "transactions",
        "successes", "failures", "wrong", "shortest fail", "longest fail", "bound", "over bound",
        "beyond slack");
    const auto row = [&](const char* name, const OperationTally& t, double bound) {
        add("%-16s %12lld %10lld %9lld %6lld %11.1f ms %10.1f ms %6.0f ms %11lld %12lld\n", name,
            t.transactions, t.successes, t.failures, t.wrongValues, t.shortestFailureMs,
            t.longestFailureMs, bound, t.overBound, t.beyondSlack);
    };
    for (int op = 0; op < kOperations; ++op)
        row(OperationName(static_cast<Operation>(op)), m_tally[op],
            BoundMs(static_cast<Operation>(op)));
    row("total", Total(), std::max(BoundMs(kGetEeprom), BoundMs(kSetEeprom)));
    add("slack allowed over each bound: %.1f ms (measured %.1f ms)\n", m_slackMs, m_measuredMs);
    const OperationTally total = Total();
    add("wrong values accepted: %lld with a single changed byte or any other fault, %lld at the "
        "protocol's own limit (a stray byte inside equal to the checksum)\n",
        total.wrongValues - total.wrongAtLimit, total.wrongAtLimit);
    for (const std::string& note : m_wrongNotes)
        add("  wrong value: %s\n", note.c_str());
    add("faults injected over %lld fault sets:\n", m_faultSets);
    const auto fault = [&](const char* name, unsigned long long n) {
        add("  %-38s %10llu\n", name, n);
    };
    fault("lost replies", m_injected.dropped);
    fault("replies with a bad checksum", m_injected.badChecksum);
    fault("replies with one byte changed", m_injected.changedByte);
    fault("replies with a stray byte inside", m_injected.strayInside);
    fault("  of which pass the checksum", static_cast<unsigned long long>(StraysPassingChecksum()));
    fault("replies after stray bytes", m_injected.noiseBefore);
    fault("late replies (beyond one wait)", m_injected.late);
    fault("replies for another address", m_injected.wrongAddress);
    fault("writes that did not stick", m_injected.writesNotStuck);
    out += "(one changed byte changes the packet's sum by a non-zero amount, so the additive "
           "checksum catches it; a changed start byte is not taken for a packet at all)\n";
    add("result: %s\n", Passed() ? "PASS" : "FAIL");
    return out;
}
