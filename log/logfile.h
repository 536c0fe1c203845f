#pragma once

#include "log/log.h"

#include <atomic>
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
// Failures are silent by design: a log that could not be opened stays closed
// and drops every line, and a line that cannot be written (full disk) is
// dropped; neither disturbs the caller, not even its errno.
//
// Thread safety: Log, Open, Close, IsOpen, SetLevel, GetLevel, SetTimestamps,
// GetTimestamps and Rotate may be called from any thread at any time.
// WriteLine, Open, Close and IsOpen take the lock, so lines of different
// threads never interleave and a line is never written into a file that is
// being closed; nothing else is locked while it is held. Only destruction
// must not overlap any other call.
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

    int m_fd = -1; //!< the open log file, or -1; guarded by m_lock
    std::atomic<bool> m_timestamps;
};
