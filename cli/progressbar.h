#pragma once

#include "model/progresssink.h"
#include "model/throttlecurve.h"
#include "platform/cancelsource.h"

#include <ostream>
#include <string>

inline constexpr int kProgressBarWidth = 32;

// "CAPTION [#####...........................] 40/256": position's share of
// lower..upper, kProgressBarWidth marks wide.
std::string ProgressBarText(const std::string& caption, int lower, int upper, int position);

// The command line's face of a long operation: a bar redrawn in place on a
// terminal at every SetPos, over any range, and the way an interrupt
// (SIGINT, SIGTERM, SIGHUP through the cancel source) reaches the
// operation, which stops at its next progress point; the link's waits see
// the same source and end at once.
//
// Threads: the operation's thread; the cancel source may be set from
// anywhere, a signal handler included.
class CProgressBar : public ProgressSink {
public:
    // terminal: where to draw, or nullptr to draw nothing (stderr is not a
    // terminal). cancel: nullptr when nothing can interrupt. The range
    // starts as 0 to 256, the throttle table's.
    CProgressBar(std::ostream* terminal, platform::CancelSource* cancel, std::string caption);
    // Ends a bar left unfinished with a line end, so that a message that
    // follows starts on a line of its own.
    ~CProgressBar() override;
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    void SetMessage(const std::string& text) override;
    void SetRange(int lower, int upper) override;
    void SetPos(int position) override;
    bool IsCancelled() override;

    // Draws the full bar and ends its line.
    void Finish();
    // Ends the line of a bar drawn so far, so that a message can follow on
    // a line of its own; the next point draws a new bar.
    void EndLine();

private:
    void Draw(int position);

    std::ostream* m_terminal;
    platform::CancelSource* m_cancel;
    std::string m_caption;
    int m_lower = 0;
    int m_upper = ThrottleCurve::kEntries;
    bool m_drawn = false;
    bool m_closed = false;
};
