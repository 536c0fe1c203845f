#pragma once

#include "link/linesettings.h"
#include "link/portopenerror.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace platform {
class Event;
}

// What ends every wait of a line early: the port's stop event (the reader
// is being stopped) and its owner's shutdown event (the link is closing).
struct LineWaits {
    platform::Event* owner = nullptr;
    platform::Event* stop = nullptr;
    // Only while the line opens: the operation's cancel source (a stop
    // signal of the command line), which also ends the connecting.
    platform::Event* cancel = nullptr;
};

// The far side of a port: a serial device of this computer, or a serial
// line on a server of the network. The port (CSerialPort) keeps what every
// kind of line shares: the name, the reader thread, the bytes read ahead,
// the input generations, the write time-out and the line's loss; a line
// moves bytes and settings and says why it did not open.
//
// Threads: Read runs on the port's reader thread; Write on one transaction
// thread at a time; DiscardInput on any, always under the port's input
// lock; Open, Close and the settings on the owning thread, Close only once
// neither Read nor Write runs.
class CLine {
public:
    enum class ReadStatus {
        Bytes,   // count bytes are in the buffer
        Empty,   // nothing came within the time-out (or only what is no data)
        Stopped, // an event ended the wait
        Ended,   // the line went: hung up, pulled, or the connection closed
    };

    virtual ~CLine() = default;

    // Opens the line at 9600 8N1 without flow control (or as its server has
    // it); on failure it stays closed and the result says why, with the
    // system's words in detail for PortOpenError::Other.
    virtual PortOpenError Open(const LineWaits& waits, std::string* detail) = 0;
    virtual void Close() = 0;

    // Waits at most timeoutMs (negative: without limit) for input; then
    // takes the port's input lock through rx and, holding it, moves what the
    // line holds (at most size bytes) into buffer. Bytes needs rx held on
    // return; the other results may leave it either way.
    virtual ReadStatus Read(uint8_t* buffer, int size, int& count, int timeoutMs,
                            const LineWaits& waits, std::unique_lock<std::mutex>& rx) = 0;
    // Drops what the line has received and nobody has read yet; called
    // under the port's input lock.
    virtual void DiscardInput() = 0;
    // All the bytes or as many as went within timeoutMs; 0 when an event
    // ended the wait.
    virtual int Write(const uint8_t* bytes, int count, int timeoutMs, const LineWaits& waits) = 0;

    // The line's settings as the line has them, and setting them (false,
    // with the line as it was, when it does not take them). rtsApplied is
    // the RTS mode last applied, for a line that cannot tell all of them.
    virtual bool ReadSettings(uint8_t rtsApplied, LineSettings& out) const = 0;
    virtual bool ApplySettings(const LineSettings& settings, const LineWaits& waits) = 0;
};
