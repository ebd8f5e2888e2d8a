#pragma once

#include <semaphore.h>

namespace ordo::midi
{

/**
    A wake-up that one thread gives and another waits for. Giving it never waits and takes no
    lock (a POSIX semaphore), so the server's real-time thread may give it. Wake-ups given
    while nobody waits are kept, but never more than one: waiters check their condition anyway.
*/
class RealtimeSignal
{
public:
    RealtimeSignal();
    ~RealtimeSignal();

    void post() noexcept;

    /** True when woken, false when the time ran out. */
    bool wait (int timeoutMs) noexcept;

    RealtimeSignal (const RealtimeSignal&) = delete;
    RealtimeSignal& operator= (const RealtimeSignal&) = delete;

private:
    sem_t semaphore;
};

} // namespace ordo::midi
