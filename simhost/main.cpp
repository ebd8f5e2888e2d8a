// vint-ordo-sim: the simulated controller as a JACK client, for tests and demonstrations across
// processes. Prints "ready" once its ports are registered and runs until SIGTERM or SIGINT.

#include "simhost/JackControllerHost.h"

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

    const auto result = host.run();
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
