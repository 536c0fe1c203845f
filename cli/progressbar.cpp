#include "progressbar.h"

#include <utility>

CProgressBar::CProgressBar(std::ostream* terminal, const std::atomic<bool>* interrupted,
                           std::string caption)
    : m_terminal(terminal), m_interrupted(interrupted), m_caption(std::move(caption))
{
}

CProgressBar::~CProgressBar()
{
    if (m_drawn && !m_closed)
        *m_terminal << '\n' << std::flush;
}

bool CProgressBar::Step(int entry)
{
    m_lastEntry = entry;
    Draw(entry + 1);
    return !Interrupted();
}

void CProgressBar::Finish()
{
    Draw(kEntries);
    if (m_drawn && !m_closed)
        *m_terminal << '\n' << std::flush;
    m_closed = true;
}

bool CProgressBar::Interrupted() const
{
    return m_interrupted != nullptr && m_interrupted->load();
}

void CProgressBar::Draw(int done)
{
    if (m_terminal == nullptr || m_closed)
        return;
    const int filled = done * kWidth / kEntries;
    // Carriage return and no line end: the next point draws over this one.
    *m_terminal << '\r' << m_caption << " [" << std::string(static_cast<std::size_t>(filled), '#')
                << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done
                << "/" << kEntries << std::flush;
    m_drawn = true;
}
