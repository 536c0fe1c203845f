#pragma once

#include "platform/event.h"

namespace platform {

// One Set() releases exactly one waiter (see Event).
class AutoResetEvent : public Event {
public:
    AutoResetEvent() : Event(Mode::AutoReset) {}
};

} // namespace platform
