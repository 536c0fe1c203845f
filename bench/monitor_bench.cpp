// Polls a second in "Continuous" with all six gauges ticked, against the
// simulated controller paced like a 9600 baud line: a poll is five RAM
// reads of 14 bytes each on the line, so the line allows one poll every
// 5 x 14.58 ms. Reported as the share of that limit reached.
#include "bench/pacedline.h"
#include "link/link.h"
#include "log/logfile.h"
#include "monitor/poller.h"
#include "platform/tickcount.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

void BM_ContinuousPollsAt9600(benchmark::State& state)
{
    PacedLine line(9600);
    CLogFile monitorLog(1, false);
    CPoller poller(line.link, monitorLog);
    poller.SetTicked(GaugeSet().set());
    poller.SetIntervalMs(0);

    const double pollLimitSeconds = 5 * 14.0 * 10 / 9600;
    double ratio = 0;
    for (auto _ : state) {
        std::atomic<int> polls{0};
        poller.Start({[&](const PollFields&) { ++polls; }, {}});
        // Counted from the end of the first poll to the end of the last.
        while (polls.load() < 1)
            std::this_thread::yield();
        const uint64_t start = platform::TickCountMicros();
        const int first = polls.load();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const int last = polls.load();
        const uint64_t end = platform::TickCountMicros();
        poller.Stop();
        const double perSecond = (last - first) / ((end - start) / 1e6);
        ratio = perSecond * pollLimitSeconds;
        state.counters["polls_per_second"] = perSecond;
    }
    state.counters["ratio_to_line"] = ratio;
}
BENCHMARK(BM_ContinuousPollsAt9600)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
