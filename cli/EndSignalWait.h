#pragma once

#ifndef _WIN32
#include <semaphore.h>
#include <signal.h>
#endif

namespace ordo::cli
{

/**
    Waits until the time is up or SIGINT or SIGTERM arrives, so that a command that runs until
    stopped ends as it would have ended by itself (its ports closed, status 0). While one lives
    those two signals only end its wait; the handlers before it come back when it goes. One at a
    time in a process: signal handlers are the process's.

    Windows has no such signals for a console program: there Ctrl+C, Ctrl+Break and the console
    window closing end the wait (a console control handler), as SIGINT and SIGTERM do here.
*/
class EndSignalWait
{
public:
    EndSignalWait();
    ~EndSignalWait();

    /** True when a signal ended the wait, false when the time ran out; a negative time waits for a signal only. */
    bool wait (long long timeoutMs);

    EndSignalWait (const EndSignalWait&) = delete;
    EndSignalWait& operator= (const EndSignalWait&) = delete;

private:
#ifdef _WIN32
    void* arrived = nullptr; // the event the console control handler sets
#else
    sem_t arrived;
    struct sigaction previousInterrupt
    {
    };
    struct sigaction previousTerminate
    {
    };
#endif
};

} // namespace ordo::cli
