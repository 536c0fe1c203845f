#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A program run as a child process, with pipes on its stdin, stdout and
// stderr. Both output pipes are drained while waiting, so a child that
// writes more than a pipe holds never stalls.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess(); // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    // The next line on stdout, without its line end; nothing on time-out or
    // end of output.
    std::optional<std::string> ReadLine(int timeoutMs);

    void Signal(int signal);
    // Ends the child's input, as when a terminal is closed.
    void CloseStdin();

    // The exit status once the child has ended (-1 if a signal killed it);
    // nothing if it has not ended within timeoutMs.
    std::optional<int> Wait(int timeoutMs);

    // What the child wrote, once it has ended.
    std::string Stdout() const { return m_out; }
    std::string Stderr() const { return m_err; }
    // What the child wrote after the last line ReadLine handed out.
    std::string RestOfStdout() const { return m_out.substr(m_outRead); }

private:
    // Moves whatever the pipes hold into the buffers, waiting at most
    // timeoutMs for something to arrive.
    void Drain(int timeoutMs);

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_stderr = -1;
    std::string m_out;
    std::string m_err;
    std::size_t m_outRead = 0; // how much of m_out ReadLine has handed out
    std::optional<int> m_status;
};

// Microseconds on the monotonic clock.
unsigned long long NowMicros();

} // namespace testsupport
