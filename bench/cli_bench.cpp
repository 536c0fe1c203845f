// Speed of `dynaskop-cli throttle` as a whole program, process start
// included, against dynaskop-sim paced like a 9600 baud line: the time of
// each run as a ratio to what the line itself needs for the requests and
// replies of that run (14 bytes of 10 bits per read). The tool's side of a
// pty takes bytes at once, so the simulator's pacing is the line.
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

constexpr double kBaud = 9600;
constexpr double kBitsPerRead = 14 * 10; // a 7-byte request and a 7-byte reply

std::size_t CountRequests(const std::string& tracePath)
{
    std::ifstream trace(tracePath);
    std::size_t count = 0;
    std::string line;
    while (std::getline(trace, line))
        count += line.find(" request ") != std::string::npos ? 1 : 0;
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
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

    std::printf("dynaskop-cli throttle against dynaskop-sim --baud 9600, %d runs\n", runs);
    std::vector<double> ratios;
    int status = 0;
    for (int i = 0; i < runs; ++i) {
        const std::size_t before = CountRequests(tracePath);
        const double start = benchrun::Now();
        const pid_t cli = benchrun::Spawn({DYNASKOP_CLI_BINARY, "--port", pty, "throttle"}, -1);
        if (cli <= 0 || waitpid(cli, &status, 0) != cli || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "cli_bench: dynaskop-cli throttle failed\n");
            break;
        }
        const double seconds = benchrun::Now() - start;
        const std::size_t reads = CountRequests(tracePath) - before;
        const double limit = static_cast<double>(reads) * kBitsPerRead / kBaud;
        ratios.push_back(seconds / limit);
        std::printf("run %d: %zu reads, %.3f s, line limit %.3f s, ratio %.4f\n", i + 1, reads,
                    seconds, limit, ratios.back());
    }

    benchrun::StopSimulator(paced);
    if (ratios.size() != static_cast<std::size_t>(runs))
        return 1;
    std::sort(ratios.begin(), ratios.end());
    std::printf("median ratio %.4f (target at most 1.03)\n", ratios[ratios.size() / 2]);
    return 0;
}
