#include "model/Sleeper.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <cerrno>
#include <sys/prctl.h>
#include <time.h>
#endif

namespace ordo
{

namespace
{
    class ThreadSleeper final : public Sleeper
    {
    public:
        void sleepMilliseconds (int milliseconds) override
        {
#if JUCE_LINUX
            // The default 50 us timer slack, paid on each of the twenty-odd short pauses of a
            // transmission, is a noticeable share of it; ask for a tight wake-up for this sleep only.
            const auto previousSlack = ::prctl (PR_GET_TIMERSLACK, 0, 0, 0, 0);
            ::prctl (PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
            timespec remaining { milliseconds / 1000, (long) (milliseconds % 1000) * 1000000L };
            while (::clock_nanosleep (CLOCK_MONOTONIC, 0, &remaining, &remaining) == EINTR)
            {
            }
            if (previousSlack > 0)
                ::prctl (PR_SET_TIMERSLACK, (unsigned long) previousSlack, 0, 0, 0);
#else
            juce::Thread::sleep (milliseconds);
#endif
        }
    };
} // namespace

Sleeper& threadSleeper()
{
    static ThreadSleeper real;
    return real;
}

} // namespace ordo
