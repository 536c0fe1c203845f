#pragma once

#include "link/link.h"
#include "log/nulllog.h"
#include "sim/simcontroller.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// A long run of the real link over a pseudo-terminal against the simulated
// controller while the line misbehaves. Every transaction is one of the six
// memory operations at a random cell; the faults change every few dozen
// transactions. Whatever the link accepts is compared with what the
// controller really holds, and every failure is timed against the longest
// the retry settings allow.
//
// Threads: Run and everything else from one thread. The simulator's line
// thread calls the trace listener, which touches only an atomic counter.
class SoakRun {
public:
    enum Operation { kGetEeprom, kGetFlash, kGetRam, kSetEeprom, kSetFlash, kReset, kOperations };

    struct Settings {
        long long transactions = 100000;
        uint32_t seed = 1;
        int retries = CLink::kDefaultRetries;
        int retryDelayMs = 20;
        int writeDelayMs = 2;
        // The least allowed over each bound for the machine's own delays,
        // however little the measure at the start found.
        int slackFloorMs = 50;
    };

    struct OperationTally {
        long long transactions = 0;
        long long successes = 0;
        long long failures = 0;
        long long wrongValues = 0;  // taken as a success, yet not what the controller holds
        long long wrongAtLimit = 0; // of those, the ones the packet's checksum cannot catch
        // A reply that does not match ends a wait early, so a failure may
        // come well before its bound.
        double shortestFailureMs = 0;
        double longestFailureMs = 0;
        long long overBound = 0;   // failures that took longer than the bound itself
        long long beyondSlack = 0; // ... and longer than the bound and the slack
    };

    explicit SoakRun(const Settings& settings);
    ~SoakRun();
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    // False with a reason when the simulator or the port does not start.
    bool Run(std::string* error);

    // No wrong value accepted beyond what the checksum can catch, and no
    // failure beyond its bound and the slack.
    bool Passed() const;
    std::string Table() const;

    static const char* OperationName(Operation op);
    // The longest a failure of op may take by the link's retry settings.
    double BoundMs(Operation op) const;
    double SlackMs() const { return m_slackMs; }

    const OperationTally& Tally(Operation op) const { return m_tally[op]; }
    OperationTally Total() const;
    const sim::SimFaultCounts& Injected() const { return m_injected; }
    // Replies with a stray byte inside whose first seven bytes add up like
    // a packet: the link cannot tell them from a good reply.
    long long StraysPassingChecksum() const { return m_straysPassing.load(); }
    long long FaultSets() const { return m_faultSets; }
    double Seconds() const { return m_seconds; }

private:
    // A new set of faults, and the transaction at which the next comes.
    void ChangeFaults(long long now);
    // Runs one operation; true when the link took it as done, with wrong
    // set when the controller holds something else, and what the link and
    // the controller said in what.
    bool Transact(Operation op, bool& wrong, std::string& what);
    // The delays of this machine beyond what the link asks for: a few
    // timed waits and a few clean reads.
    double MeasureSlackMs();

    int Uniform(int low, int high); // low..high, both included
    bool Chance(double p);

    const Settings m_settings;
    std::mt19937 m_random;

    // Declared first, so that it outlives the link that talks to it.
    sim::SimController m_sim;
    CNullLog m_log{0};
    CLink m_link{m_log};

    std::array<OperationTally, kOperations> m_tally{};
    sim::SimFaultCounts m_injected;
    std::atomic<long long> m_straysPassing{0};
    static constexpr std::size_t kMaxWrongNotes = 20;
    std::vector<std::string> m_wrongNotes; // the first wrong values accepted
    long long m_faultSets = 0;
    long long m_nextChange = 0;
    double m_slackMs = 0;
    double m_measuredMs = 0;
    double m_seconds = 0;
};
