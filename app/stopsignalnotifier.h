#pragma once

#include "platform/nativehandle.h"

#include <functional>

class QObject;

// A notifier, owned by parent, that calls ready from the event loop while
// the stop signals' handle (platform::StopSignalHandle) is signalled: a
// readable descriptor on POSIX, a set event object on Windows.
QObject* NewStopSignalNotifier(platform::NativeHandle handle, QObject* parent,
                               std::function<void()> ready);
