/*
 * Wakes a waiting thread through a POSIX semaphore, with a timeout on the monotonic clock so that
 * setting the system time does not change it.
 */
#include "midi/RealtimeSignal.h"

#include <cerrno>
#include <ctime>

namespace ordo::midi
{

RealtimeSignal::RealtimeSignal()
{
    sem_init (&semaphore, 0, 0);
}

RealtimeSignal::~RealtimeSignal()
{
    sem_destroy (&semaphore);
}

void RealtimeSignal::post() noexcept
{
    int value = 0;
    if (sem_getvalue (&semaphore, &value) == 0 && value > 0)
        return;
    sem_post (&semaphore);
}

bool RealtimeSignal::wait (int timeoutMs) noexcept
{
    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    // 1500 ms adds 1 s and 500000000 ns; the carry below keeps tv_nsec under one second, as
    // sem_clockwait requires.
    deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    for (;;)
    {
        if (sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        // A signal handler may interrupt the wait; the deadline is absolute, so trying again does
        // not lengthen it.
        if (errno != EINTR)
            return false;
    }
}

} // namespace ordo::midi
