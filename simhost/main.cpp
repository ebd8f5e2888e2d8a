// vint-ordo-sim: the simulated controller as a JACK client, for tests and demonstrations across
// processes. Prints "ready" once its ports are registered and runs until SIGTERM or SIGINT; plays
// its controls as `play <control id> <value>` lines on standard input ask.

#include "simhost/JackControllerHost.h"
#include "simhost/PlayLineReader.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main()
{
    // Blocked here, before any thread starts, so that only the waiter below ever takes them.
    sigset_t endSignals;
    sigemptyset (&endSignals);
    sigaddset (&endSignals, SIGTERM);
    sigaddset (&endSignals, SIGINT);
    pthread_sigmask (SIG_BLOCK, &endSignals, nullptr);

    ordo::simhost::JackControllerHost host (ordo::simhost::SimulatorOptions::fromEnvironment());
    if (auto started = host.start(); started.failed())
    {
        std::fprintf (stderr, "%s\n", started.getErrorMessage().toRawUTF8());
        host.finish();
        return 1;
    }

    std::printf ("ready\n");
    std::fflush (stdout);

    std::thread signalWaiter (
        [&]
        {
            int signal = 0;
            sigwait (&endSignals, &signal);
            host.stop();
        });

    auto result = juce::Result::ok();
    {
        ordo::simhost::PlayLineReader playLines (
            0, [&host] (int controlId, int value) { return host.play (controlId, value); },
            [] (const std::string& text) { std::fprintf (stderr, "vint-ordo-sim: %s\n", text.c_str()); });
        result = host.run();
    }
    host.finish();

    // After the server went away the waiter still waits: hand it the signal it waits for.
    if (result.failed())
        pthread_kill (signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();

    if (result.failed())
    {
        std::fprintf (stderr, "%s\n", result.getErrorMessage().toRawUTF8());
        return 1;
    }
    return 0;
}
