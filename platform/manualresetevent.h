#pragma once

#include "platform/event.h"

namespace platform {

// Once Set(), every wait sees it until Reset() (see Event).
class ManualResetEvent : public Event {
public:
    ManualResetEvent() : Event(Mode::ManualReset) {}
};

} // namespace platform
