#pragma once

#include "platform/nativehandle.h"
#include "platform/waitany.h"

#include <cstdint>
#include <string>

namespace sim {

// The line thread's alarm for the next byte's deadline, a handle that
// WaitAny waits on beside the line: a timerfd at an absolute time on
// CLOCK_MONOTONIC on Linux, a waitable timer on Windows.
//
// Thread safety: Create by the owner before the line thread starts; the
// rest on the line thread only.
class LineTimer {
public:
    LineTimer() = default;
    ~LineTimer();
    LineTimer(const LineTimer&) = delete;
    LineTimer& operator=(const LineTimer&) = delete;

    bool Create(std::string* error);
    // Called once on the line thread before it waits: deadlines are kept as
    // closely as the system allows.
    static void SharpenThread();
    // Fires at the deadline (MonotonicNanos); never for UINT64_MAX.
    void Arm(uint64_t deadlineNanos);
    // After the wait reported the handle.
    void Consume();
    // What the line thread waits on.
    platform::WaitFd WaitHandle() const;

private:
    platform::NativeHandle m_handle = platform::kNoHandle;
};

} // namespace sim
