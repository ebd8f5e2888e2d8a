#pragma once

#include "midi/jack/JackClient.h"

#include <atomic>

#include <sys/types.h>

namespace ordo::test
{

/**
    A server of the test's own that nobody else uses, pointed to by the environment for
    everything the test process opens afterwards. Stopped when destroyed.

    The server whose JACK library the process runs on: jackd2 (dummy driver, synchronous, no
    real-time scheduling, a name of its own in JACK_DEFAULT_SERVER), or, when pw-jack (or
    LD_LIBRARY_PATH) gave it PipeWire's, a PipeWire daemon with the stock configuration and a
    runtime folder (XDG_RUNTIME_DIR) of its own.
*/
class PrivateJackServer
{
public:
    PrivateJackServer();
    ~PrivateJackServer();

    /** True once the server takes clients. */
    bool isRunning() const { return running; }

    /** Ends the server now, as a user would, and waits until it is gone. */
    void kill();

    /**
        Stops the server's process (SIGSTOP), as a hung server, and returns once the period under
        way has ended: no period runs and no request is answered until resume(), so a client's
        request waits until then. Destroying or killing the server resumes it first.
    */
    void pause();
    void resume();

    /** Points the environment at no server at all. */
    static void pointAtNoServer();

    /** Whether the process runs on PipeWire's JACK library. */
    static bool overPipeWire();

private:
    bool spawn (const juce::StringArray& words, const juce::StringPairArray& environment);

    struct Probe : midi::JackClient::RealtimeHandler
    {
        std::atomic<int> periods { 0 };
        void processCycle (midi::JackClient::Cycle&) noexcept override { ++periods; }
    };

    juce::File folder; // PipeWire's runtime and configuration folders
    Probe probe;
    std::unique_ptr<midi::JackClient> probeClient;
    pid_t pid = -1;
    bool running = false;
    bool paused = false;
};

} // namespace ordo::test
