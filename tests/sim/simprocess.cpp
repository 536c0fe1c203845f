/*
 * Runs the simulator binary as a child with its standard streams on pipes, so that a test can
 * drive it from outside. ReadLine cuts stdout into lines through m_outBuffer, and RestOfStdout
 * joins that buffer's remainder to what the pipe still yields. Wait does not read output while it
 * looks for the exit, so a child that fills a pipe stalls until someone reads. The status Wait
 * stores in m_status also tells Signal and the destructor that the pid has been reaped.
 */
#include "simprocess.h"

#include "ptyclient.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace simtest {

namespace {

// Blocks until the last write end of the pipe is closed, for only then does read return 0. An
// interrupted read is tried again; another error ends the text with what has come so far.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            return text;
    }
}

} // namespace

SimProcess::SimProcess(const std::vector<std::string>& args)
{
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates lack the close-on-exec flag that the pipes were made with, so the child keeps
    // just these three descriptors.
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

    std::vector<char*> argv;
    std::string program = DYNASKOP_SIM_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: while it held out[1] or err[1] itself, reading to the
    // end of output would never finish.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    m_stderr = err[0];
}

SimProcess::~SimProcess()
{
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_stdin, m_stdout, m_stderr})
        if (fd >= 0)
            close(fd);
}

std::optional<std::string> SimProcess::ReadLine(int timeoutMs)
{
    const uint64_t end = NowMicros() + static_cast<uint64_t>(timeoutMs) * 1000;
    for (;;) {
        const std::size_t nl = m_outBuffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_outBuffer.substr(0, nl);
            m_outBuffer.erase(0, nl + 1);
            return line;
        }
        const uint64_t now = NowMicros();
        if (now >= end)
            return std::nullopt;
        pollfd p{m_stdout, POLLIN, 0};
        // Rounded up to whole milliseconds: with 400 microseconds left, poll gets 1 rather than 0
        // and does not give up early.
        if (poll(&p, 1, static_cast<int>((end - now + 999) / 1000)) <= 0)
            return std::nullopt;
        char buffer[512];
        const ssize_t n = read(m_stdout, buffer, sizeof buffer);
        if (n <= 0)
            return std::nullopt;
        m_outBuffer.append(buffer, static_cast<std::size_t>(n));
    }
}

void SimProcess::Signal(int signal)
{
    if (m_pid > 0 && !m_status)
        kill(m_pid, signal);
}

void SimProcess::CloseStdin()
{
    if (m_stdin >= 0)
        close(m_stdin);
    m_stdin = -1;
}

std::optional<int> SimProcess::Wait(int timeoutMs)
{
    if (m_status)
        return m_status;
    const uint64_t end = NowMicros() + static_cast<uint64_t>(timeoutMs) * 1000;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return m_status;
        }
        if (NowMicros() >= end)
            return std::nullopt;
        // The child's end is not something poll() can wait for here; a few
        // milliseconds between looks is plenty for a test.
        usleep(2000);
    }
}

std::string SimProcess::Stderr()
{
    return ReadAll(m_stderr);
}

std::string SimProcess::RestOfStdout()
{
    return m_outBuffer + ReadAll(m_stdout);
}

} // namespace simtest
