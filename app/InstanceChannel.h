#pragma once

#include <functional>
#include <juce_events/juce_events.h>
#include <memory>

namespace ordo
{

/**
    Hands a second start's command line to the running instance.

    JUCE's instance lock tells a second start that it is not alone, but on Linux its broadcast to
    the running instance is a stub, so the running instance would never hear of it. This named
    pipe, keyed by the application name, carries that one message.
*/
class InstanceChannel
{
public:
    /** The running instance listens; onAnotherInstance is called on the message thread. */
    InstanceChannel (const juce::String& applicationName, std::function<void (const juce::String&)> onAnotherInstance);
    ~InstanceChannel();

    /** A second start calls this; true when a running instance took the command line. */
    static bool sendToRunningInstance (const juce::String& applicationName, const juce::String& commandLine);

    static juce::String pipeNameFor (const juce::String& applicationName);

private:
    class Listener;
    std::unique_ptr<Listener> listener;
};

} // namespace ordo
