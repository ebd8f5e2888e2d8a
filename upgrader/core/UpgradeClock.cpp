#include "upgrader/core/UpgradeClock.h"

#include <juce_core/juce_core.h>

namespace orlo
{

void RealUpgradeClock::sleep (int milliseconds)
{
    juce::Thread::sleep (milliseconds);
}

void RealUpgradeClock::poll (int milliseconds, const std::function<bool()>& replyArrived)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    // Short slices, so a reply that comes early ends the poll early instead of after the full period.
    while (! (replyArrived && replyArrived()) && juce::Time::getMillisecondCounterHiRes() < end)
        juce::Thread::sleep (1);
}

UpgradeClock& realUpgradeClock()
{
    static RealUpgradeClock clock;
    return clock;
}

} // namespace orlo
