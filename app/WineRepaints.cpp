/*
 * Looks for Wine through an export of ntdll.dll and, when it is there, runs a timer that flushes
 * the pending repaints of the native windows for as long as the object from startIfNeeded lives.
 */
#include "app/WineRepaints.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace ordo
{

bool WineRepaints::runningUnderWine()
{
#if JUCE_WINDOWS
    // Wine's own system library exports its version; Windows' does not.
    const auto ntdll = ::GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress (ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

std::unique_ptr<WineRepaints> WineRepaints::startIfNeeded()
{
    if (! runningUnderWine())
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<WineRepaints> (new WineRepaints());
}

WineRepaints::WineRepaints()
{
    startTimerHz (60);
}

WineRepaints::~WineRepaints()
{
    stopTimer();
}

void WineRepaints::timerCallback()
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}

} // namespace ordo
