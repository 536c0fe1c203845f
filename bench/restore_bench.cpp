// Speed of `dynaskop-cli restore` as a whole program, process start
// included, against dynaskop-sim paced like a 9600 baud line, of a file
// that differs from the controller in one parameter: the throttle table is
// read once for the comparison and not written. The time of each run is
// given as a ratio to what the run must spend on the line: 14 bytes of 10
// bits for every read, and for every write its request, its read-back and
// reply (21 bytes) and the link's write delay before the read-back.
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
constexpr double kSecondsPerByte = 10 / kBaud;
constexpr double kWriteDelay = 0.020; // the link's default

// What the trace holds so far.
struct Traffic {
    std::size_t reads = 0;
    std::size_t writes = 0;
    std::size_t flashWrites = 0;

    Traffic operator-(const Traffic& o) const
    {
        return {reads - o.reads, writes - o.writes, flashWrites - o.flashWrites};
    }
};

Traffic Count(const std::string& tracePath)
{
    std::ifstream trace(tracePath);
    Traffic traffic;
    std::string line;
    while (std::getline(trace, line)) {
        const std::size_t at = line.find(" request 5b ");
        if (at == std::string::npos)
            continue;
        const std::string op = line.substr(at + 12, 2);
        if (op == "01" || op == "03") {
            ++traffic.writes;
            traffic.flashWrites += op == "01" ? 1 : 0;
        } else {
            ++traffic.reads; // read-backs included: they are the writes' second half
        }
    }
    return traffic;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const benchrun::RunFolder folder("restore-bench");
    if (!folder.Ok())
        return 1;
    const std::string tracePath = folder.File("trace.txt");
    const std::string setPath = folder.File("set.json");

    const benchrun::PacedSimulator paced =
        benchrun::StartPacedSimulator(DYNASKOP_SIM_BINARY, tracePath);
    const std::string& pty = paced.pty;
    if (pty.empty()) {
        std::fprintf(stderr, "restore_bench: dynaskop-sim did not start\n");
        return 1;
    }
    const std::string cli = DYNASKOP_CLI_BINARY;

    std::printf("dynaskop-cli restore (one parameter differs) against dynaskop-sim --baud 9600, "
                "%d runs\n",
                runs);
    std::vector<double> ratios;
    if (benchrun::Run({cli, "--port", pty, "backup", setPath}) != 0)
        std::fprintf(stderr, "restore_bench: dynaskop-cli backup failed\n");
    else
        for (int i = 0; i < runs; ++i) {
            // Throttle Up Rate, 3 in the file, made 4 on the controller.
            if (benchrun::Run({cli, "--port", pty, "set-eeprom", "9", "4"}) != 0) {
                std::fprintf(stderr, "restore_bench: dynaskop-cli set-eeprom failed\n");
                break;
            }
            const Traffic before = Count(tracePath);
            const double start = benchrun::Now();
            if (benchrun::Run({cli, "--port", pty, "restore", setPath}) != 0) {
                std::fprintf(stderr, "restore_bench: dynaskop-cli restore failed\n");
                break;
            }
            const double seconds = benchrun::Now() - start;
            const Traffic run = Count(tracePath) - before;
            if (run.writes != 1 || run.flashWrites != 0) {
                std::fprintf(stderr, "restore_bench: %zu writes (%zu FLASH), 1 (0) expected\n",
                             run.writes, run.flashWrites);
                break;
            }
            const double limit =
                static_cast<double>(run.reads) * 14 * kSecondsPerByte +
                static_cast<double>(run.writes) * (7 * kSecondsPerByte + kWriteDelay);
            ratios.push_back(seconds / limit);
            std::printf("run %d: %zu reads, %zu write, %.3f s, line limit %.3f s, ratio %.4f\n",
                        i + 1, run.reads, run.writes, seconds, limit, ratios.back());
        }

    benchrun::StopSimulator(paced);
    if (ratios.size() != static_cast<std::size_t>(runs))
        return 1;
    std::sort(ratios.begin(), ratios.end());
    std::printf("median ratio %.4f (target at most 1.03)\n", ratios[ratios.size() / 2]);
    return 0;
}
