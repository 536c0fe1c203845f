/*
 * Starts the platform's watch before making a notifier on its handle, and undoes the two in
 * reverse order; each wake-up takes the noted signal and emits it.
 */
#include "app/stopsignals.h"

#include "app/stopsignalnotifier.h"
#include "platform/processsignals.h"

CStopSignals::CStopSignals(QObject* parent) : QObject(parent)
{
    if (!platform::WatchStopSignals())
        return;
    m_notifier =
        NewStopSignalNotifier(platform::StopSignalHandle(), this, [this] { OnReadable(); });
    m_installed = true;
}

CStopSignals::~CStopSignals()
{
    // The notifier goes before the handle it watches.
    delete m_notifier;
    if (m_installed)
        platform::UnwatchStopSignals();
}

void CStopSignals::CancelOnStop(platform::CancelSource* source)
{
    if (m_installed)
        platform::CancelOnStopSignal(source);
}

void CStopSignals::OnReadable()
{
    // Zero means that no signal was noted, so nothing is emitted.
    if (const int last = platform::TakeStopSignal(); last != 0)
        Q_EMIT StopRequested(last);
}
