#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Waits for a condition that another thread brings about (the link's
// reader, a poller, the simulated controller), checking it every
// millisecond; false if it does not hold within timeoutMs.
inline bool Eventually(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
