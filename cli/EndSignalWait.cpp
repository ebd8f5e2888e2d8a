#include "cli/EndSignalWait.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace ordo::cli
{

namespace
{
    // A signal handler reaches nothing but what is global; posting a semaphore is safe in one.
    std::atomic<sem_t*> waitingOn { nullptr };

    void onEndSignal (int)
    {
        if (auto* semaphore = waitingOn.load())
            sem_post (semaphore);
    }
} // namespace

EndSignalWait::EndSignalWait()
{
    sem_init (&arrived, 0, 0);
    waitingOn = &arrived;

    struct sigaction action
    {
    };
    action.sa_handler = onEndSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGINT, &action, &previousInterrupt);
    sigaction (SIGTERM, &action, &previousTerminate);
}

EndSignalWait::~EndSignalWait()
{
    sigaction (SIGINT, &previousInterrupt, nullptr);
    sigaction (SIGTERM, &previousTerminate, nullptr);
    waitingOn = nullptr;
    sem_destroy (&arrived);
}

bool EndSignalWait::wait (long long timeoutMs)
{
    if (timeoutMs < 0)
    {
        while (sem_wait (&arrived) != 0)
            if (errno != EINTR)
                return false;
        return true;
    }

    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += (time_t) (timeoutMs / 1000);
    deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    // Interrupted by an unrelated signal, the wait goes on towards the same deadline.
    for (;;)
    {
        if (sem_clockwait (&arrived, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace ordo::cli
