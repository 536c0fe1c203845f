#pragma once

// The pieces the whole-program benchmarks share: a monotonic clock, a
// program started with its output where it should go, and dynaskop-sim
// started paced at 9600 baud with its trace, its pty read from its first
// line.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace benchrun {

// The simulator's pace, and what one read puts on the line: a 7-byte
// request and a 7-byte reply of 10 bits a byte.
constexpr double kBaud = 9600;
constexpr double kBitsPerRead = 14 * 10;

// The requests a simulator's trace holds.
inline std::size_t CountRequests(const std::string& tracePath)
{
    std::ifstream trace(tracePath);
    std::size_t count = 0;
    std::string line;
    while (std::getline(trace, line))
        count += line.find(" request ") != std::string::npos ? 1 : 0;
    return count;
}

// The middle of the values; 0 for none.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

inline double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Starts the program with its stdout on the descriptor (or /dev/null for
// -1) and its stderr on the other (the benchmark's own for -1); its pid, or
// -1.
inline pid_t Spawn(const std::vector<std::string>& args, int stdoutFd, int stderrFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (stderrFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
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

// The exit status of a run of the program, -1 when it did not end normally.
inline int Run(const std::vector<std::string>& args)
{
    const pid_t pid = Spawn(args, -1);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The simulator's first line, "PTY <path>".
inline std::string ReadPty(int fd)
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

struct PacedSimulator {
    pid_t pid = -1;
    std::string pty; // empty when it did not start
};

// dynaskop-sim paced at 9600 baud, its live values still, every request
// traced to the file.
inline PacedSimulator StartPacedSimulator(const std::string& simBinary, const std::string& trace)
{
    PacedSimulator sim;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return sim;
    sim.pid = Spawn({simBinary, "--baud", "9600", "--frozen", "--trace", trace}, pipeFds[1]);
    close(pipeFds[1]);
    // The read end stays open: the simulator may write more, and must not
    // meet a closed pipe.
    if (sim.pid > 0)
        sim.pty = ReadPty(pipeFds[0]);
    return sim;
}

// dynaskop-sim ended as Ctrl+C ends it, and waited for.
inline void StopSimulator(const PacedSimulator& sim)
{
    if (sim.pid <= 0)
        return;
    kill(sim.pid, SIGTERM);
    waitpid(sim.pid, nullptr, 0);
}

// A fresh folder under /tmp for one run of a benchmark, removed with
// everything in it when the object goes. Ok() is false when it could not
// be made.
class RunFolder {
public:
    explicit RunFolder(const std::string& bench)
    {
        std::string pattern = "/tmp/dynaskop-" + bench + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~RunFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool Ok() const { return !m_path.empty(); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace benchrun
