#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The toolkit's own step of its message loop (what runDispatchLoop repeats); not in its headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace ordo::test
{

/**
    Handles the message thread's messages for this long, as the program's own loop would, for
    tests that run on the message thread and wait for what a window or a step posts there. False
    once a quit has been asked for (the loop then handles nothing more).
*/
inline bool runMessageLoop (int milliseconds)
{
    auto* messageManager = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (! messageManager->hasStopMessageBeenSent() && juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return ! messageManager->hasStopMessageBeenSent();
}

} // namespace ordo::test
