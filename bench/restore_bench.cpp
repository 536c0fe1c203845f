// Speed of `dynaskop-cli restore` as a whole program, process start
// included, against dynaskop-sim paced like a 9600 baud line, of a file
// that differs from the controller in one parameter: the throttle table is
// read once for the comparison and not written. The time of each run is
// given as a ratio to what the run must spend on the line: 14 bytes of 10
// bits for every read, and for every write its request, its read-back and
// reply (21 bytes) and the link's write delay before the read-back.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kBaud = 9600;
constexpr double kSecondsPerByte = 10 / kBaud;
constexpr double kWriteDelay = 0.020; // the link's default

double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

pid_t Spawn(const std::vector<std::string>& args, int stdoutFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status of a run of the tool, -1 when it did not end normally.
int RunCli(const std::vector<std::string>& args)
{
    const pid_t pid = Spawn(args, -1);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The simulator's first line, "PTY <path>".
std::string ReadPty(int fd)
{
    std::string text;
    while (text.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        char c[256];
        if (poll(&p, 1, 10000) <= 0)
            return {};
        const ssize_t n = read(fd, c, sizeof c);
        if (n <= 0)
            return {};
        text.append(c, static_cast<std::size_t>(n));
    }
    text.resize(text.find('\n'));
    return text.rfind("PTY ", 0) == 0 ? text.substr(4) : std::string();
}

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
    char dir[] = "/tmp/dynaskop-restore-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr)
        return 1;
    const std::string tracePath = std::string(dir) + "/trace.txt";
    const std::string setPath = std::string(dir) + "/set.json";

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 1;
    const pid_t sim = Spawn(
        {DYNASKOP_SIM_BINARY, "--baud", "9600", "--frozen", "--trace", tracePath}, pipeFds[1]);
    close(pipeFds[1]);
    const std::string pty = sim > 0 ? ReadPty(pipeFds[0]) : std::string();
    if (pty.empty()) {
        std::fprintf(stderr, "restore_bench: dynaskop-sim did not start\n");
        return 1;
    }
    const std::string cli = DYNASKOP_CLI_BINARY;

    std::printf("dynaskop-cli restore (one parameter differs) against dynaskop-sim --baud 9600, "
                "%d runs\n",
                runs);
    std::vector<double> ratios;
    if (RunCli({cli, "--port", pty, "backup", setPath}) != 0)
        std::fprintf(stderr, "restore_bench: dynaskop-cli backup failed\n");
    else
        for (int i = 0; i < runs; ++i) {
            // Throttle Up Rate, 3 in the file, made 4 on the controller.
            if (RunCli({cli, "--port", pty, "set-eeprom", "9", "4"}) != 0) {
                std::fprintf(stderr, "restore_bench: dynaskop-cli set-eeprom failed\n");
                break;
            }
            const Traffic before = Count(tracePath);
            const double start = Now();
            if (RunCli({cli, "--port", pty, "restore", setPath}) != 0) {
                std::fprintf(stderr, "restore_bench: dynaskop-cli restore failed\n");
                break;
            }
            const double seconds = Now() - start;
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

    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    unlink(tracePath.c_str());
    unlink(setPath.c_str());
    rmdir(dir);
    if (ratios.size() != static_cast<std::size_t>(runs))
        return 1;
    std::sort(ratios.begin(), ratios.end());
    std::printf("median ratio %.4f (target at most 1.03)\n", ratios[ratios.size() / 2]);
    return 0;
}
