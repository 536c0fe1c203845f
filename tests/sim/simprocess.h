#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace simtest {

// The dynaskop-sim program run as a child process, with pipes on its
// stdin, stdout and stderr.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args);
    ~SimProcess(); // kills the child if it still runs
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    // The next line on stdout, without its line end; nothing on time-out or
    // end of output.
    std::optional<std::string> ReadLine(int timeoutMs);

    void Signal(int signal);
    void CloseStdin();

    // The exit status once the child has ended (-1 if it was killed by a
    // signal); nothing if it has not ended within timeoutMs.
    std::optional<int> Wait(int timeoutMs);

    // All of stderr, once the child has ended.
    std::string Stderr();
    // Whatever is left on stdout, once the child has ended.
    std::string RestOfStdout();

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_stderr = -1;
    std::string m_outBuffer;
    std::optional<int> m_status;
};

} // namespace simtest
