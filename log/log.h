#pragma once

#include <atomic>
#include <mutex>

// The leveled log that the link and the upgrade write to. A message is
// written only when its level is not above the log's level; level 0 writes
// nothing. Levels in use: 1 outcomes, 2 failures, 4 traffic and progress,
// 5 upgrade-file lines.
//
// Thread safety: Log may be called from any thread. The level is changed by
// its owner (the user-interface thread) and read by every Log call without
// taking the lock.
class CLog {
public:
    static constexpr int kMaxMessage = 127; // longer messages are cut

    explicit CLog(int level) : m_level(level) {}
    virtual ~CLog() = default;
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    int GetLevel() const { return m_level.load(std::memory_order_relaxed); }
    void SetLevel(int level) { m_level.store(level, std::memory_order_relaxed); }

    // A filtered-out message costs one comparison: it is neither formatted
    // nor locked. Composed text must be passed as Log(level, "%s", text).
    //
    // A function with a variable argument list is never inlined, and its
    // call alone would cost more than the comparison; so the check is
    // inlined and the arguments are forwarded to the formatting call as a
    // pack.
#if defined(__clang__)
    // clang (the fuzz build) has no forwarding of a variable argument
    // list; a template forwards the arguments the same way.
    template <class... Args> void Log(int level, const char* format, Args... args)
    {
        if (level > GetLevel())
            return;
        Format(level, format, args...);
    }
#else
    __attribute__((always_inline, format(printf, 3, 4))) inline void Log(int level,
                                                                         const char* format, ...)
    {
        if (level > GetLevel())
            return;
        Format(level, format, __builtin_va_arg_pack());
    }
#endif

protected:
    // Writes one finished message (at most kMaxMessage characters) at a level.
    virtual void WriteLine(int level, const char* message) = 0;

    std::mutex m_lock; //!< serialises the derived class's file access

private:
    void Format(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    std::atomic<int> m_level;
};
