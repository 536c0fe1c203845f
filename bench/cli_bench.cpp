// Speed of `dynaskop-cli throttle` as a whole program, process start
// included, against dynaskop-sim paced like a 9600 baud line: the time of
// each run as a ratio to what the line itself needs for the requests and
// replies of that run (14 bytes of 10 bits per read). The tool's side of a
// pty takes bytes at once, so the simulator's pacing is the line.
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
constexpr double kBitsPerRead = 14 * 10; // a 7-byte request and a 7-byte reply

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
    char dir[] = "/tmp/dynaskop-cli-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr)
        return 1;
    const std::string tracePath = std::string(dir) + "/trace.txt";

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 1;
    const pid_t sim = Spawn(
        {DYNASKOP_SIM_BINARY, "--baud", "9600", "--frozen", "--trace", tracePath}, pipeFds[1]);
    close(pipeFds[1]);
    const std::string pty = sim > 0 ? ReadPty(pipeFds[0]) : std::string();
    if (pty.empty()) {
        std::fprintf(stderr, "cli_bench: dynaskop-sim did not start\n");
        return 1;
    }

    std::printf("dynaskop-cli throttle against dynaskop-sim --baud 9600, %d runs\n", runs);
    std::vector<double> ratios;
    int status = 0;
    for (int i = 0; i < runs; ++i) {
        const std::size_t before = CountRequests(tracePath);
        const double start = Now();
        const pid_t cli = Spawn({DYNASKOP_CLI_BINARY, "--port", pty, "throttle"}, -1);
        if (cli <= 0 || waitpid(cli, &status, 0) != cli || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "cli_bench: dynaskop-cli throttle failed\n");
            break;
        }
        const double seconds = Now() - start;
        const std::size_t reads = CountRequests(tracePath) - before;
        const double limit = static_cast<double>(reads) * kBitsPerRead / kBaud;
        ratios.push_back(seconds / limit);
        std::printf("run %d: %zu reads, %.3f s, line limit %.3f s, ratio %.4f\n", i + 1, reads,
                    seconds, limit, ratios.back());
    }

    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    unlink(tracePath.c_str());
    rmdir(dir);
    if (ratios.size() != static_cast<std::size_t>(runs))
        return 1;
    std::sort(ratios.begin(), ratios.end());
    std::printf("median ratio %.4f (target at most 1.03)\n", ratios[ratios.size() / 2]);
    return 0;
}
