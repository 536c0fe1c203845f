/*
 * Watches the descriptor for reading; parent owns the notifier and is also the context in which
 * ready runs.
 */
#include "app/stopsignalnotifier.h"

#include <QSocketNotifier>

QObject* NewStopSignalNotifier(platform::NativeHandle handle, QObject* parent,
                               std::function<void()> ready)
{
    auto* notifier = new QSocketNotifier(handle, QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, std::move(ready));
    return notifier;
}
