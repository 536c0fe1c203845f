#include "platform/processsignals.h"

#include "platform/processsignals_p.h"

#include <atomic>

namespace platform {

namespace detail {

namespace {

std::atomic<CancelSource*> g_watchCancel{nullptr};
// From BeginStopWatchCancel to EndStopWatchCancel; the watching thread only.
bool g_watching = false;

} // namespace

CancelSource* StopWatchCancel()
{
    return g_watchCancel.load();
}

void BeginStopWatchCancel()
{
    if (g_watchCancel.load() == nullptr)
        g_watchCancel.store(new CancelSource);
    // Nothing waits on it: only the sources it passes on to are listed in waits.
    g_watchCancel.load()->Reset();
    g_watching = true;
}

void EndStopWatchCancel()
{
    g_watching = false;
    if (CancelSource* cancel = g_watchCancel.load())
        cancel->PassOnTo(nullptr);
}

} // namespace detail

void CancelOnStopSignal(CancelSource* source)
{
    if (detail::g_watching)
        detail::StopWatchCancel()->PassOnTo(source);
}

} // namespace platform
