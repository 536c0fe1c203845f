/*
 * Starts a program with its three standard streams on pipes and collects what it writes while the
 * caller waits for a line or for its end. ReadLine and Wait both pump the pipes through Drain,
 * which appends to two buffers and sets a descriptor to -1 at its end of output. Once Wait has
 * reaped the child, the stored status keeps the other methods from touching a process number that
 * may belong to someone else.
 */
#include "tests/support/childprocess.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

unsigned long long NowMicros()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned long long>(ts.tv_sec) * 1000000ull +
           static_cast<unsigned long long>(ts.tv_nsec) / 1000ull;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
{
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 copies made below do not
    // carry the flag. A child holding the write end of its own stdin would never see it end after
    // CloseStdin. On failure m_pid stays -1 and Started() is false.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

    std::vector<std::string> copies;
    copies.push_back(program);
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once copies is complete, since a growing vector could move its
    // strings and leave argv dangling.
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // posix_spawn returns an error number rather than -1, and takes the program as a path without
    // searching PATH.
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up the child's ends: with its own copy of a write end open, reading
    // would never come to an end of output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    m_stderr = err[0];
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        // Reaps the killed child so that no zombie stays behind.
        waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_stdin, m_stdout, m_stderr})
        if (fd >= 0)
            close(fd);
}

void ChildProcess::Drain(int timeoutMs)
{
    // poll() skips negative descriptors, so with both pipes closed this is a plain sleep of
    // timeoutMs, which still paces the loop in Wait.
    pollfd fds[2] = {{m_stdout, POLLIN, 0}, {m_stderr, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0)
        return;
    std::string* targets[2] = {&m_out, &m_err};
    int* descriptors[2] = {&m_stdout, &m_stderr};
    for (int i = 0; i < 2; ++i) {
        // A hang-up sets revents too, so the read below gets to see the end of output.
        if (fds[i].revents == 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(*descriptors[i], buffer, sizeof buffer);
        if (n > 0) {
            targets[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (!(n < 0 && errno == EINTR)) {
            // End of output: a closed descriptor is left out of the next poll.
            close(*descriptors[i]);
            *descriptors[i] = -1;
        }
    }
}

std::optional<std::string> ChildProcess::ReadLine(int timeoutMs)
{
    const unsigned long long end = NowMicros() + static_cast<unsigned long long>(timeoutMs) * 1000;
    for (;;) {
        // Text handed out stays in m_out for Stdout(). After "a\nbc" the first call returns "a"
        // and sets m_outRead to 2; "bc" has no line end, so only RestOfStdout gives it.
        const std::size_t nl = m_out.find('\n', m_outRead);
        if (nl != std::string::npos) {
            std::string line = m_out.substr(m_outRead, nl - m_outRead);
            m_outRead = nl + 1;
            return line;
        }
        const unsigned long long now = NowMicros();
        if (now >= end || m_stdout < 0)
            return std::nullopt;
        Drain(static_cast<int>((end - now + 999) / 1000));
    }
}

void ChildProcess::Signal(int signal)
{
    if (m_pid > 0 && !m_status)
        kill(m_pid, signal);
}

void ChildProcess::CloseStdin()
{
    if (m_stdin >= 0)
        close(m_stdin);
    m_stdin = -1;
}

std::optional<int> ChildProcess::Wait(int timeoutMs)
{
    // A child can be reaped only once, so later calls answer from the stored status.
    if (m_status)
        return m_status;
    const unsigned long long end = NowMicros() + static_cast<unsigned long long>(timeoutMs) * 1000;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            // The child has gone: whatever it wrote is in the pipes now. A
            // process it left behind may hold them open (a server it
            // started), so the draining stops after a while.
            const unsigned long long drainEnd = NowMicros() + 10'000'000ull;
            while ((m_stdout >= 0 || m_stderr >= 0) && NowMicros() < drainEnd)
                Drain(100);
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return m_status;
        }
        // Tested after waitpid, so even a time-out of 0 notices a child that has already ended.
        if (NowMicros() >= end)
            return std::nullopt;
        // The child's end is not something poll() can wait for, but its
        // output is: draining while waiting keeps a chatty child going.
        Drain(2);
    }
}

} // namespace testsupport
