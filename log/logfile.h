#pragma once

#include "log/log.h"

#include <atomic>
#include <functional>
#include <string>

// The leveled log kept in a text file: the diagnostics log "Logs/Dynaskop.log"
// and the Monitor page's CSV file. Every Open starts a fresh file: an old
// non-empty file of the same name is first moved aside to a backup named
// after the path and the local time, so each run keeps the previous one's
// lines. Each line is
//     [MM/DD/YY hh:mm:ss.mmm  ]message CR LF
// where the local-time prefix is present while timestamps are on. A line
// feed inside a message is written as CR LF too. Each line is handed to the
// kernel whole as soon as it is logged, with no buffer of our own, so the
// file is complete up to the last line even if the tool ends abnormally.
//
// A log never disturbs the code that logs, not even its errno: a log that
// could not be opened stays closed and drops every line. A line that cannot
// be written (a full disk, a file grown to the size the system allows) ends
// the file's writing: it keeps what it held up to that line, no later line
// goes in with a gap before it, and the failure is kept as "PATH: REASON"
// and told once to the failure listener. A close that reports the written
// lines lost is told the same way. The next Open starts afresh.
//
// Thread safety: Log, Open, Close, IsOpen, Failure, SetFailureListener,
// SetLevel, GetLevel, SetTimestamps, GetTimestamps and Rotate may be called
// from any thread at any time. WriteLine, Open, Close, IsOpen, Failure and
// SetFailureListener take the lock, so lines of different threads never
// interleave and a line is never written into a file that is being closed;
// nothing else is locked while it is held but the listener, which runs on
// the thread whose line or close failed. Only destruction must not overlap
// any other call.
class CLogFile : public CLog {
public:
    CLogFile(int level, bool timestamps);
    ~CLogFile() override;

    // Rotates an existing non-empty file, then opens the path for appending,
    // creating it if missing. The file is still there only when it was empty
    // or could not be moved aside; new lines then follow its content. An
    // already open file is closed first. Returns false for an empty path
    // without touching the open file; for a file that cannot be opened,
    // with errno telling why (platform::kNotRegularFile for a FIFO or a
    // device, which is never opened for the log).
    bool Open(const std::string& path);
    // The same, then the header as the file's first line, without a
    // time-stamp and whatever the level, before any other line can be
    // written.
    bool Open(const std::string& path, const char* header);

    void Close();
    bool IsOpen();

    // "PATH: REASON" (the path as Open was given it, the system's words for
    // the error) of the write or close that failed since the last Open; ""
    // while none has. Kept after Close, so a closed file can still be asked.
    std::string Failure();
    // Called with that text when the first write or the close of an
    // opened file fails: once for each Open at most. It runs with the log's lock held: it must not
    // log to this log nor wait for a thread that does. An empty listener tells nobody.
    void SetFailureListener(std::function<void(const std::string& failure)> listener);

    // Moves the file at path to path + "YYYYMMDDhhmmss.log" (local time)
    // unless a file of that name already exists; returns whether it moved.
    // Touches no member, so it needs no lock.
    static bool Rotate(const std::string& path);

    // Takes effect from the next line.
    void SetTimestamps(bool timestamps)
    {
        m_timestamps.store(timestamps, std::memory_order_relaxed);
    }
    bool GetTimestamps() const { return m_timestamps.load(std::memory_order_relaxed); }

protected:
    // The level is checked again here, under the lock, because it may have
    // been lowered after Log let the message through.
    void WriteLine(int level, const char* message) override;

private:
    // Formats and writes one line; m_lock held and the file open.
    void WriteText(const char* message, bool timestamp);
    // Closes the file, a failure of the close told; m_lock held.
    void CloseLocked();
    // Keeps the first failure of the open file and tells it; m_lock held.
    void Fail(int error);

    int m_fd = -1;         //!< the open log file, or -1; guarded by m_lock
    std::string m_path;    //!< as the open file was named; guarded by m_lock
    std::string m_failure; //!< "PATH: REASON", or ""; guarded by m_lock
    //! told of m_failure; guarded by m_lock
    std::function<void(const std::string&)> m_failureListener;
    std::atomic<bool> m_timestamps;
};
