// Speed of `dynaskop-cli throttle` as a whole program, process start
// included, against dynaskop-sim paced like a 9600 baud line: the time of
// each run as a ratio to what the line itself needs for the requests and
// replies of that run (14 bytes of 10 bits per read). The tool's side of a
// pty takes bytes at once, so the simulator's pacing is the line.
//
//   cli_bench [RUNS] [--windows EXE]
//
// With --windows, the program is the Windows build's dynaskop-cli.exe under
// Wine (scripts/wine-run). Starting a Windows program costs Wine a good part
// of a second, so the median time of `--help` (which opens no port) is also
// measured and given as Wine's start, and a second ratio leaves it out.
#include "bench/programrun.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using benchrun::CountRequests;
using benchrun::kBaud;
using benchrun::kBitsPerRead;
using benchrun::Median;

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    std::vector<std::string> program{DYNASKOP_CLI_BINARY};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--windows" && i + 1 < argc)
            program = {DYNASKOP_SOURCE_DIR "/scripts/wine-run", argv[++i]};
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    const bool underWine = program.size() > 1;
    const benchrun::RunFolder folder("cli-bench");
    if (!folder.Ok())
        return 1;
    const std::string tracePath = folder.File("trace.txt");

    const benchrun::PacedSimulator paced =
        benchrun::StartPacedSimulator(DYNASKOP_SIM_BINARY, tracePath);
    const std::string& pty = paced.pty;
    if (pty.empty()) {
        std::fprintf(stderr, "cli_bench: dynaskop-sim did not start\n");
        return 1;
    }

    std::printf("%s throttle against dynaskop-sim --baud 9600, %d runs\n",
                underWine ? "dynaskop-cli.exe (Wine)" : "dynaskop-cli", runs);
    const auto with = [&program](std::vector<std::string> args) {
        args.insert(args.begin(), program.begin(), program.end());
        return args;
    };
    double startCost = 0;
    if (underWine) {
        std::vector<double> starts;
        for (int i = 0; i < std::max(runs, 3); ++i) {
            const double start = benchrun::Now();
            if (benchrun::Run(with({"--help"})) != 0) {
                std::fprintf(stderr, "cli_bench: dynaskop-cli.exe --help failed\n");
                return 1;
            }
            starts.push_back(benchrun::Now() - start);
        }
        startCost = Median(starts);
        std::printf("Wine's start and end of the program (--help): median %.3f s\n", startCost);
    }
    std::vector<double> ratios;
    std::vector<double> ratiosWithoutStart;
    int status = 0;
    for (int i = 0; i < runs; ++i) {
        const std::size_t before = CountRequests(tracePath);
        const double start = benchrun::Now();
        const pid_t cli = benchrun::Spawn(with({"--port", pty, "throttle"}), -1);
        if (cli <= 0 || waitpid(cli, &status, 0) != cli || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "cli_bench: dynaskop-cli throttle failed\n");
            break;
        }
        const double seconds = benchrun::Now() - start;
        const std::size_t reads = CountRequests(tracePath) - before;
        const double limit = static_cast<double>(reads) * kBitsPerRead / kBaud;
        ratios.push_back(seconds / limit);
        ratiosWithoutStart.push_back((seconds - startCost) / limit);
        std::printf("run %d: %zu reads, %.3f s, line limit %.3f s, ratio %.4f", i + 1, reads,
                    seconds, limit, ratios.back());
        if (underWine)
            std::printf(", without Wine's start %.4f", ratiosWithoutStart.back());
        std::printf("\n");
    }

    benchrun::StopSimulator(paced);
    if (ratios.size() != static_cast<std::size_t>(runs))
        return 1;
    std::printf("median ratio %.4f (target at most 1.03)\n", Median(ratios));
    if (underWine)
        std::printf("median ratio without Wine's start %.4f\n", Median(ratiosWithoutStart));
    return 0;
}
