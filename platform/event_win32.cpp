#include "platform/event.h"

#include <cstdlib>
#include <windows.h>

namespace platform {

namespace {
HANDLE Native(NativeHandle h)
{
    return static_cast<HANDLE>(h);
}
} // namespace

Event::Event(Mode mode)
    : m_handle(CreateEventW(nullptr, mode == Mode::ManualReset ? TRUE : FALSE, FALSE, nullptr)),
      m_mode(mode)
{
    // Without its event nothing in the link can wait or be cancelled;
    // running on would turn every wait into a silent failure.
    if (m_handle == nullptr)
        std::abort();
}

Event::~Event()
{
    CloseHandle(Native(m_handle));
}

void Event::Set()
{
    SetEvent(Native(m_handle));
}

void Event::Reset()
{
    ResetEvent(Native(m_handle));
}

bool Event::IsSet() const
{
    if (WaitForSingleObject(Native(m_handle), 0) != WAIT_OBJECT_0)
        return false;
    // Looking at an auto-reset event consumes its signal; it is given back.
    if (m_mode == Mode::AutoReset)
        SetEvent(Native(m_handle));
    return true;
}

bool Event::Claim()
{
    // The wait that reported the event has already consumed an auto-reset
    // event's signal; a manual-reset one stays signalled.
    return true;
}

bool Event::TryConsume()
{
    if (WaitForSingleObject(Native(m_handle), 0) != WAIT_OBJECT_0)
        return false;
    if (m_mode == Mode::ManualReset)
        ResetEvent(Native(m_handle));
    return true;
}

} // namespace platform
