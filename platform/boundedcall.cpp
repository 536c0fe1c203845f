#include "platform/boundedcall.h"

#include "platform/manualresetevent.h"
#include "platform/waitany.h"

#include <memory>
#include <thread>

namespace platform {

BoundedStatus RunBounded(std::function<void()> work, int timeoutMs, Event* a, Event* b, Event* c)
{
    auto done = std::make_shared<ManualResetEvent>();
    try {
        std::thread([work = std::move(work), done] {
            work();
            done->Set();
        }).detach();
    } catch (const std::system_error&) {
        return BoundedStatus::Stopped;
    }
    const WaitResult r = WaitAny({done.get(), a, b, c}, {}, timeoutMs);
    if (r.status == WaitStatus::Event && r.index == 0)
        return BoundedStatus::Done;
    return r.status == WaitStatus::Timeout ? BoundedStatus::TimedOut : BoundedStatus::Stopped;
}

} // namespace platform
