#pragma once

#include <QTest>

#include <functional>

namespace testsupport {

// Keeps the event loop running until the condition holds; false if it does
// not within timeoutMs. For what the window's own thread does (timers,
// queued calls, replies handed over from the link's reader).
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    for (int waited = 0; !condition(); waited += 5) {
        if (waited >= timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

} // namespace testsupport
