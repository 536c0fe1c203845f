#pragma once

#include "log/log.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The link's log, at its most detailed level, as a probe into what a page
// does while it talks to the controller: the link logs each transaction on
// the thread that runs it, so a line logged on the user-interface thread
// tells whether the wait cursor was showing at that moment, and a hook may
// act at a precise point of a command (make the controller go silent just
// before a given request goes out).
class ProbeLog : public CLog {
public:
    struct Line {
        std::string text;
        bool waitCursor;
    };

    ProbeLog() : CLog(5) {}

    // Called on the user-interface thread with each line logged there.
    void SetHook(std::function<void(const std::string&)> hook) { m_hook = std::move(hook); }

    std::vector<Line> UiLines() const
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        return m_uiLines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        m_uiLines.clear();
    }

protected:
    void WriteLine(int, const char* message) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        const QCursor* cursor = QApplication::overrideCursor();
        {
            std::lock_guard<std::mutex> guard(m_linesLock);
            m_uiLines.push_back({message, cursor != nullptr && cursor->shape() == Qt::WaitCursor});
        }
        if (m_hook)
            m_hook(message);
    }

private:
    mutable std::mutex m_linesLock; //!< guards m_uiLines
    std::vector<Line> m_uiLines;
    std::function<void(const std::string&)> m_hook; // user-interface thread only
};
