// Speed of `dynaskop-cli upgrade` against dynaskop-sim paced like a 9600
// baud line, with the link's default 20 ms write delay: words written per
// second in the writing pass, as a ratio of the line's limit. A verified
// FLASH write is its request, its read-back and the reply (three packets of
// 7 bytes of 10 bits, 7.29 ms each) and the write delay before the
// read-back: 41.9 ms, 23.9 words a second. The write request leaves the
// port at once (the driver takes it), so its 7.29 ms on the line pass
// inside the write delay, and the tightest a pass can be is 34.6 ms a word,
// 28.9 words a second; that ratio is printed as well. The time is taken from the
// simulator's trace, from the first word's request to the last word's, so
// process start, the check and the bootloader entry do not count. Then the
// same for three controllers at once, one CLI run, three simulators.
#include "bench/programrun.h"
#include "bench/upgradetrace.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using benchrun::kLimitPeriod;
using benchrun::kOverlappedPeriod;
using benchrun::ProgramFile;
using benchrun::Ratio;
using benchrun::WordWriteTimes;

void PrintRate(const char* what, std::size_t words, double ratio, const char* target)
{
    std::printf("  %s: %zu words, %.2f words/s, ratio %.4f (target at least %s); "
                "%.4f of the overlapped bound\n",
                what, words, ratio / kLimitPeriod, ratio, target,
                ratio * kOverlappedPeriod / kLimitPeriod);
}

struct Sim {
    benchrun::PacedSimulator paced;
    std::string trace;
};

} // namespace

int main(int argc, char** argv)
{
    const int words = argc > 1 ? std::max(16, std::atoi(argv[1])) : 240;
    const benchrun::RunFolder folder("upgrade-bench");
    if (!folder.Ok())
        return 1;
    const std::string hexPath = folder.File("program.hex");
    std::ofstream(hexPath) << ProgramFile(words);

    std::vector<Sim> sims(3);
    for (std::size_t i = 0; i < sims.size(); ++i) {
        sims[i].trace = folder.File("trace" + std::to_string(i) + ".txt");
        sims[i].paced = benchrun::StartPacedSimulator(DYNASKOP_SIM_BINARY, sims[i].trace);
        if (sims[i].paced.pty.empty()) {
            std::fprintf(stderr, "upgrade_bench: dynaskop-sim did not start\n");
            return 1;
        }
    }
    const std::string cli = DYNASKOP_CLI_BINARY;
    std::printf("dynaskop-cli upgrade of %d words against dynaskop-sim --baud 9600, write delay "
                "20 ms; line limit %.2f words/s\n",
                words, 1 / kLimitPeriod);

    int failures = 0;
    std::printf("one controller:\n");
    if (benchrun::Run({cli, "--port", sims[0].paced.pty, "--no-backup", "upgrade", hexPath}) != 0)
        ++failures;
    const std::vector<double> one = WordWriteTimes(sims[0].trace);
    PrintRate("controller 1", one.size(), Ratio(one), "0.97");
    if (one.size() != static_cast<std::size_t>(words))
        ++failures;

    std::printf("three controllers at once:\n");
    std::vector<std::size_t> before;
    for (const Sim& sim : sims)
        before.push_back(WordWriteTimes(sim.trace).size());
    if (benchrun::Run({cli, "--port", sims[0].paced.pty, "--port", sims[1].paced.pty, "--port",
                       sims[2].paced.pty, "--no-backup", "upgrade", hexPath}) != 0)
        ++failures;
    for (std::size_t i = 0; i < sims.size(); ++i) {
        std::vector<double> times = WordWriteTimes(sims[i].trace);
        times.erase(times.begin(), times.begin() + static_cast<long>(before[i]));
        const std::string name = "controller " + std::to_string(i + 1);
        PrintRate(name.c_str(), times.size(), Ratio(times), "0.95");
        if (times.size() != static_cast<std::size_t>(words))
            ++failures;
    }

    for (const Sim& sim : sims)
        benchrun::StopSimulator(sim.paced);
    if (failures > 0)
        std::fprintf(stderr, "upgrade_bench: %d runs did not write every word\n", failures);
    return failures == 0 ? 0 : 1;
}
