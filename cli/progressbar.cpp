/*
 * Draws one progress line on a terminal and passes on a request to cancel. SetMessage and SetRange
 * only store what the next SetPos draws. Two flags decide about line ends: m_drawn says that a bar
 * stands on an unfinished line, m_closed that Finish has ended the bar for good. Since m_drawn is
 * set only after a draw on a real terminal, testing it also guards the null pointer.
 */
#include "cli/progressbar.h"

#include <algorithm>
#include <utility>

CProgressBar::CProgressBar(std::ostream* terminal, platform::CancelSource* cancel,
                           std::string caption)
    : m_terminal(terminal), m_cancel(cancel), m_caption(std::move(caption))
{
}

CProgressBar::~CProgressBar()
{
    if (m_drawn && !m_closed)
        *m_terminal << '\n' << std::flush;
}

std::string ProgressBarText(const std::string& caption, int lower, int upper, int position)
{
    // Widened before subtracting, because the distance between two ints may not fit in an int.
    const long long span = std::max(static_cast<long long>(upper) - lower, 0LL);
    const long long done = std::clamp<long long>(static_cast<long long>(position) - lower, 0, span);
    // Rounded down, so the bar is full only at the end: 40 of 256 gives 40 * 32 / 256 = 5 marks.
    // An empty range counts as complete, which also avoids dividing by zero.
    const int filled =
        span == 0 ? kProgressBarWidth : static_cast<int>(done * kProgressBarWidth / span);
    return caption + " [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kProgressBarWidth - filled), '.') + "] " +
           std::to_string(done) + "/" + std::to_string(span);
}

void CProgressBar::SetMessage(const std::string& text)
{
    // A new phase starts on a line of its own.
    EndLine();
    m_caption = text;
}

void CProgressBar::EndLine()
{
    if (m_drawn && !m_closed)
        *m_terminal << '\n' << std::flush;
    // Keeps a second EndLine, or the destructor, from adding a blank line.
    m_drawn = false;
}

void CProgressBar::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = std::max(upper, lower);
}

void CProgressBar::SetPos(int position)
{
    Draw(position);
}

bool CProgressBar::IsCancelled()
{
    return m_cancel != nullptr && m_cancel->IsCancelled();
}

void CProgressBar::Finish()
{
    Draw(m_upper);
    if (m_drawn && !m_closed)
        *m_terminal << '\n' << std::flush;
    m_closed = true;
}

void CProgressBar::Draw(int position)
{
    if (m_terminal == nullptr || m_closed)
        return;
    // Carriage return and no line end: the next point draws over this one.
    *m_terminal << '\r' << ProgressBarText(m_caption, m_lower, m_upper, position) << std::flush;
    m_drawn = true;
}
