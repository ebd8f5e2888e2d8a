#pragma once

#include <semaphore.h>
#include <signal.h>

namespace ordo::cli
{

/**
    Waits until the time is up or SIGINT or SIGTERM arrives, so that a command that runs until
    stopped ends as it would have ended by itself (its ports closed, status 0). While one lives
    those two signals only end its wait; the handlers before it come back when it goes. One at a
    time in a process: signal handlers are the process's.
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
    sem_t arrived;
    struct sigaction previousInterrupt
    {
    };
    struct sigaction previousTerminate
    {
    };
};

} // namespace ordo::cli
