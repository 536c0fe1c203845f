// Speed of the link: a transaction against the instant simulated controller,
// a FLASH table read against one paced like a 9600 baud line, and the cost
// of a log line that its level filters out.
#include "bench/pacedline.h"
#include "link/link.h"
#include "log/logfile.h"
#include "platform/tickcount.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The line a benchmark runs on, without the pause before a read-back.
struct Bench : PacedLine {
    explicit Bench(unsigned baud) : PacedLine(baud) { link.SetWriteDelay(0); }
};

void BM_ReadTransaction(benchmark::State& state)
{
    Bench b(0);
    uint8_t value;
    for (auto _ : state)
        b.link.GetEeprom(7, value);
}
BENCHMARK(BM_ReadTransaction)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_WriteTransaction(benchmark::State& state)
{
    Bench b(0);
    uint8_t value = 0;
    for (auto _ : state)
        b.link.SetEeprom(200, ++value);
}
BENCHMARK(BM_WriteTransaction)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// 256 FLASH reads, each 7 bytes out and 7 back at 10 bits a byte.
void BM_FlashTableAt9600(benchmark::State& state)
{
    Bench b(9600);
    const double lineLimitSeconds = 256.0 * 14 * 10 / 9600;
    double ratio = 0;
    for (auto _ : state) {
        const uint64_t start = platform::TickCountMicros();
        for (uint16_t i = 0; i < 256; ++i) {
            uint16_t word;
            b.link.GetFlash(static_cast<uint16_t>(0x1000 + i), word);
        }
        const double seconds = (platform::TickCountMicros() - start) / 1e6;
        ratio = seconds / lineLimitSeconds;
    }
    state.counters["ratio_to_line"] = ratio;
}
BENCHMARK(BM_FlashTableAt9600)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

void BM_FilteredLogCall(benchmark::State& state)
{
    CLogFile log(3, true);
    int attempt = 0;
    for (auto _ : state) {
        ++attempt;
        log.Log(4, "Write %d timed out %d", attempt, 3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FilteredLogCall);

} // namespace

BENCHMARK_MAIN();
