/*
 * Watches the event object; parent owns the notifier and is also the context in which ready runs.
 */
#include "app/stopsignalnotifier.h"

#include <QWinEventNotifier>

QObject* NewStopSignalNotifier(platform::NativeHandle handle, QObject* parent,
                               std::function<void()> ready)
{
    auto* notifier = new QWinEventNotifier(handle, parent);
    QObject::connect(notifier, &QWinEventNotifier::activated, parent, std::move(ready));
    return notifier;
}
