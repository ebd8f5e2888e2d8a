#pragma once

#include <memory>

namespace ordo
{

/** Pauses the calling thread. Replaceable so that tests can see the pauses without waiting for them. */
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    virtual void sleepMilliseconds (int milliseconds) = 0;
};

/** The process-wide sleeper: the thread's real sleep unless replaced. */
Sleeper& sleeper();

/** Replaces the process-wide sleeper; nullptr goes back to the real one. */
void setSleeper (std::unique_ptr<Sleeper> replacement);

} // namespace ordo
