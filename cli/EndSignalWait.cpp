#include "cli/EndSignalWait.h"

#include <atomic>
#include <cerrno>
#include <ctime>

#ifdef _WIN32
#include <algorithm>
#include <windows.h>
#endif

namespace ordo::cli
{

#ifdef _WIN32

namespace
{
    // The console calls its control handlers on a thread of its own; setting an event is safe there.
    std::atomic<HANDLE> waitingOn { nullptr };

    BOOL WINAPI onConsoleEnd (DWORD kind)
    {
        if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT && kind != CTRL_CLOSE_EVENT)
            return FALSE;
        const auto event = waitingOn.load();
        return event != nullptr && ::SetEvent (event) ? TRUE : FALSE;
    }
} // namespace

EndSignalWait::EndSignalWait()
    : arrived (::CreateEventW (nullptr, TRUE, FALSE, nullptr))
{
    waitingOn = static_cast<HANDLE> (arrived);
    ::SetConsoleCtrlHandler (onConsoleEnd, TRUE);
}

EndSignalWait::~EndSignalWait()
{
    ::SetConsoleCtrlHandler (onConsoleEnd, FALSE);
    waitingOn = nullptr;
    if (arrived != nullptr)
        ::CloseHandle (static_cast<HANDLE> (arrived));
}

bool EndSignalWait::wait (long long timeoutMs)
{
    if (arrived == nullptr)
        return false;
    const auto limit = timeoutMs < 0 ? INFINITE : (DWORD) std::min<long long> (timeoutMs, INFINITE - 1);
    return ::WaitForSingleObject (static_cast<HANDLE> (arrived), limit) == WAIT_OBJECT_0;
}

#else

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

#endif

} // namespace ordo::cli
