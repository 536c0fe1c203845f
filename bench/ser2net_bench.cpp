// A controller behind a serial server: ser2net (Debian's) in front of
// dynaskop-sim paced like a 9600 baud line, on a Telnet port with RFC 2217
// and a raw TCP port, both on 127.0.0.1. In one run:
//
// - the throttle read (the sensor type, the table's address, its 256
//   entries: 259 reads of 14 bytes of 10 bits, 3.777 s on the line) as
//   `dynaskop-cli --port URL throttle --table`, process start included,
//   through rfc2217:// and socket://, and as the same program on the pty;
// - the same 259 reads by pyserial's RFC 2217 client (python3-serial)
//   through the same ser2net (bench/pyserial_throttle.py), as a
//   technician's script writes it, and once more discarding the stale
//   input before each request;
// - an upgrade of WORDS words (480 unless told) through rfc2217:// and
//   through the pty, words a second in the writing pass from the
//   simulator's trace.
//
// Each time is given as a ratio to the line's own time for the requests
// the simulator saw. A port the tool does not take as a URL yet is
// reported as not available, and the rest goes on.
//
//   ser2net_bench [RUNS] [WORDS]
#include "bench/programrun.h"
#include "bench/upgradetrace.h"
#include "tests/support/ser2netfixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using benchrun::CountRequests;
using benchrun::kBaud;
using benchrun::kBitsPerRead;
using benchrun::Median;

constexpr int kDeviceReleaseMs = 5000;

std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// One program run: its exit status (-1 when it did not end normally) and
// its time; its stdout and stderr kept in files of the run folder.
struct Outcome {
    int status = -1;
    double seconds = 0;
    std::string out;
    std::string err;
};

Outcome RunProgram(const std::vector<std::string>& args, const benchrun::RunFolder& folder)
{
    Outcome outcome;
    const std::string outPath = folder.File("out.txt");
    const std::string errPath = folder.File("err.txt");
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const double start = benchrun::Now();
    const pid_t pid = benchrun::Spawn(args, outFd, errFd);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    outcome.seconds = benchrun::Now() - start;
    close(outFd);
    close(errFd);
    outcome.out = FirstLine(outPath);
    outcome.err = FirstLine(errPath);
    return outcome;
}

// The interpreter that has Debian's python3-serial: the system's, whatever
// else comes first on the PATH.
std::string Python()
{
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// One way of doing the throttle read, timed over several runs.
struct ReadPath {
    std::string name;
    std::function<Outcome()> run;
    std::vector<double> ratios;
    std::string unavailable; // why it could not run, when it could not
};

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int words = argc > 2 ? std::max(16, std::atoi(argv[2])) : 480;
    if (!testsupport::Ser2netFixture::Available()) {
        std::fprintf(stderr, "ser2net_bench: ser2net is not installed (scripts/setup)\n");
        return 1;
    }
    const benchrun::RunFolder folder("ser2net-bench");
    if (!folder.Ok())
        return 1;
    const std::string tracePath = folder.File("trace.txt");
    const benchrun::PacedSimulator paced =
        benchrun::StartPacedSimulator(DYNASKOP_SIM_BINARY, tracePath);
    if (paced.pty.empty()) {
        std::fprintf(stderr, "ser2net_bench: dynaskop-sim did not start\n");
        return 1;
    }
    // The device at the controller's own rate, which socket:// keeps.
    testsupport::Ser2netFixture server(paced.pty, 9600);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "ser2net_bench: %s\n", error.c_str());
        benchrun::StopSimulator(paced);
        return 1;
    }
    std::printf("ser2net on 127.0.0.1 (listening %.3f s after its start) in front of "
                "dynaskop-sim --baud 9600; %d runs\n",
                server.StartSeconds(), runs);

    const std::string cli = DYNASKOP_CLI_BINARY;
    const std::string script = DYNASKOP_SOURCE_DIR "/bench/pyserial_throttle.py";
    const auto tool = [&](const std::string& port) {
        return [&, port] {
            return RunProgram({cli, "--port", port, "throttle", "--table"}, folder);
        };
    };
    const auto pyserial = [&](const std::vector<std::string>& extra) {
        return [&, extra] {
            std::vector<std::string> args = {Python(), script, server.Rfc2217Url()};
            args.insert(args.end(), extra.begin(), extra.end());
            return RunProgram(args, folder);
        };
    };
    std::vector<ReadPath> paths = {
        {"dynaskop-cli on the pty", tool(paced.pty), {}, {}},
        {"dynaskop-cli rfc2217://", tool(server.Rfc2217Url()), {}, {}},
        {"dynaskop-cli socket://", tool(server.SocketUrl()), {}, {}},
        {"pyserial rfc2217://", pyserial({}), {}, {}},
    };
    ReadPath purging{
        "pyserial rfc2217://, purge before each request", pyserial({"--purge"}), {}, {}};

    double limit = 0;
    const auto measure = [&](ReadPath& path) {
        if (!path.unavailable.empty())
            return;
        const std::size_t before = CountRequests(tracePath);
        const Outcome outcome = path.run();
        const std::size_t reads = CountRequests(tracePath) - before;
        server.WaitForDeviceClosed(kDeviceReleaseMs);
        if (outcome.status != 0) {
            path.unavailable =
                "not available (exit " + std::to_string(outcome.status) + ": " + outcome.err + ")";
            std::printf("  %s: %s\n", path.name.c_str(), path.unavailable.c_str());
            return;
        }
        limit = static_cast<double>(reads) * kBitsPerRead / kBaud;
        path.ratios.push_back(outcome.seconds / limit);
        std::printf("  %s: %zu reads, %.3f s, line limit %.3f s, ratio %.4f", path.name.c_str(),
                    reads, outcome.seconds, limit, path.ratios.back());
        // The script's own time, from its port's opening on: the
        // interpreter's start left out.
        double inside = 0;
        if (std::sscanf(outcome.out.c_str(), "reads %*d seconds %lf", &inside) == 1)
            std::printf(" (inside the script %.3f s, ratio %.4f)", inside, inside / limit);
        std::printf("\n");
    };
    std::printf("the throttle read:\n");
    for (int run = 0; run < runs; ++run)
        for (ReadPath& path : paths)
            measure(path);
    measure(purging);
    paths.push_back(purging);

    std::printf("medians (line limit %.3f s):\n", limit);
    for (const ReadPath& path : paths) {
        if (path.ratios.empty())
            std::printf("  %-48s %s\n", path.name.c_str(), path.unavailable.c_str());
        else
            std::printf("  %-48s ratio %.4f\n", path.name.c_str(), Median(path.ratios));
    }
    std::printf("  (target for rfc2217://: at most 1.05, and below pyserial's)\n");

    const std::string hexPath = folder.File("program.hex");
    std::ofstream(hexPath) << benchrun::ProgramFile(words);
    std::printf("upgrade of %d words, write delay 20 ms (line limit %.2f words/s):\n", words,
                1 / benchrun::kLimitPeriod);
    double ptyRate = 0;
    for (const std::string& port : {paced.pty, server.Rfc2217Url(), server.SocketUrl()}) {
        const std::size_t before = benchrun::WordWriteTimes(tracePath).size();
        const Outcome outcome =
            RunProgram({cli, "--port", port, "--no-backup", "upgrade", hexPath}, folder);
        server.WaitForDeviceClosed(kDeviceReleaseMs);
        std::vector<double> times = benchrun::WordWriteTimes(tracePath);
        times.erase(times.begin(), times.begin() + static_cast<long>(before));
        if (outcome.status != 0 || times.size() != static_cast<std::size_t>(words)) {
            std::printf("  %s: not available (exit %d: %s)\n", port.c_str(), outcome.status,
                        outcome.err.c_str());
            continue;
        }
        const double rate = benchrun::Ratio(times) / benchrun::kLimitPeriod;
        if (port == paced.pty)
            ptyRate = rate;
        std::printf("  %s: %.2f words/s, ratio to the limit %.4f", port.c_str(), rate,
                    rate * benchrun::kLimitPeriod);
        if (port != paced.pty && ptyRate > 0)
            std::printf(", %.4f of the pty's (target at least 0.97)", rate / ptyRate);
        std::printf("\n");
    }

    server.Stop();
    benchrun::StopSimulator(paced);
    return 0;
}
