#include "upgrader/core/UpgradeClock.h"

#include <juce_events/juce_events.h>

namespace orlo
{

void RealUpgradeClock::sleep (int milliseconds)
{
    juce::Thread::sleep (milliseconds);
}

void RealUpgradeClock::poll (int milliseconds, const std::function<bool()>& replyArrived)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool onMessageThread = messageManager != nullptr && messageManager->isThisTheMessageThread();
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    // Short slices, so a reply that comes early ends the poll early instead of after the full period.
    while (! (replyArrived && replyArrived()) && juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (! onMessageThread || ! messageManager->runDispatchLoopUntil (1))
            juce::Thread::sleep (1);
    }
}

UpgradeClock& realUpgradeClock()
{
    static RealUpgradeClock clock;
    return clock;
}

} // namespace orlo
