#pragma once

// Writes that would take a file beyond a few bytes fail for this process, as
// on a full disk (EFBIG, SIGXFSZ ignored), for as long as the object lives.
// A child process started meanwhile keeps the limit for its whole life.
// Windows sets no such limit on a process: there Applies() is false, and a
// test that needs one is skipped.
#ifdef _WIN32

class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long) {}
    static constexpr bool Applies() { return false; }
};

#else

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    static constexpr bool Applies() { return true; }

    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

#endif
