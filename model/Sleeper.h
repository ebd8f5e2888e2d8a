#pragma once

namespace ordo
{

/** Pauses the calling thread. Replaceable so that tests can see the pauses without waiting for them. */
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    virtual void sleepMilliseconds (int milliseconds) = 0;
};

/** The calling thread's real sleep; it holds no state. */
Sleeper& threadSleeper();

} // namespace ordo
