#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

// A FIFO for the tests of opens that must never wait on one. An open that
// waits all the same (for a writer, or for a reader) is ended after a few
// seconds: the FIFO's other end is then opened and closed again, which
// wakes the open (a read then ends at once, with no writer left), so the
// test fails on what the open gave instead of hanging. POSIX only.
class GuardedFifo {
public:
    static constexpr std::chrono::seconds kPatience{5};

    explicit GuardedFifo(std::string path) : m_path(std::move(path))
    {
        m_ok = ::mkfifo(m_path.c_str(), 0600) == 0;
        if (m_ok)
            m_guard = std::thread([this] { Guard(); });
    }
    ~GuardedFifo()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_guard.joinable())
            m_guard.join();
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    bool Ok() const { return m_ok; }
    const std::string& Path() const { return m_path; }

private:
    void Guard()
    {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, kPatience, [this] { return m_done; }))
            return;
        // Read and write at once: the one open of a FIFO that waits for
        // neither end. The waiting open wakes on the count of opens, so the
        // end may close at once.
        const int otherEnd = ::open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (otherEnd >= 0)
            ::close(otherEnd);
    }

    std::string m_path;
    bool m_ok = false;
    std::mutex m_mutex; //!< guards m_done
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_guard;
};
