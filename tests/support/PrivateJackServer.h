#pragma once

#include "midi/JackClient.h"

#include <atomic>

#include <sys/types.h>

namespace ordo::test
{

/**
    A JACK server of the test's own (dummy driver, synchronous, no real-time scheduling, a name
    nobody else uses), pointed to by JACK_DEFAULT_SERVER for everything the test process opens
    afterwards.
    Stopped when destroyed.
*/
class PrivateJackServer
{
public:
    PrivateJackServer();
    ~PrivateJackServer();

    /** True once the server takes clients. */
    bool isRunning() const { return running; }
    const juce::String& getName() const { return name; }

    /** Ends the server now, as a user would, and waits until it is gone. */
    void kill();

    /** Points JACK_DEFAULT_SERVER at a name no server has. */
    static void pointAtNoServer();

private:
    struct Probe : midi::JackClient::RealtimeHandler
    {
        std::atomic<int> periods { 0 };
        void processCycle (midi::JackClient::Cycle&) noexcept override { ++periods; }
    };

    juce::String name;
    Probe probe;
    std::unique_ptr<midi::JackClient> probeClient;
    pid_t pid = -1;
    bool running = false;
};

} // namespace ordo::test
