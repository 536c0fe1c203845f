#pragma once

#include "model/progresssink.h"

#include <atomic>
#include <ostream>
#include <string>

// The command line's face of a long operation on the throttle table: a bar
// redrawn in place on a terminal at every progress point, and the way an
// interrupt (SIGINT, SIGTERM) reaches the operation, which stops at its next
// progress point instead of leaving the line mid-transaction.
//
// Threads: Step runs on the operation's thread; the interrupt flag may be
// set from anywhere, a signal handler included.
class CProgressBar : public ProgressSink {
public:
    static constexpr int kEntries = 256;
    static constexpr int kWidth = 32;

    // terminal: where to draw, or nullptr to draw nothing (stderr is not a
    // terminal). interrupted: nullptr when nothing can interrupt.
    CProgressBar(std::ostream* terminal, const std::atomic<bool>* interrupted, std::string caption);
    // Ends a bar left unfinished with a line end, so that a message that
    // follows starts on a line of its own.
    ~CProgressBar() override;
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    // False once interrupted.
    bool Step(int entry) override;

    // Draws the full bar and ends its line.
    void Finish();

    bool Interrupted() const;
    // The entry of the last progress point, -1 before the first.
    int LastEntry() const { return m_lastEntry; }

private:
    void Draw(int done);

    std::ostream* m_terminal;
    const std::atomic<bool>* m_interrupted;
    std::string m_caption;
    int m_lastEntry = -1;
    bool m_drawn = false;
    bool m_closed = false;
};
