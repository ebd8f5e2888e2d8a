#pragma once

#include <functional>

namespace orlo
{

/**
    How the transfer waits: fixed pauses, and polls that end early once a reply has arrived. The
    transfer runs off the message thread (the wizard's step thread, or the command-line tool's).
    Tests pass a clock of their own so that long waits take no time.
*/
class UpgradeClock
{
public:
    virtual ~UpgradeClock() = default;

    virtual void sleep (int milliseconds) = 0;

    /** Waits for up to this long; returns early once replyArrived() is true. */
    virtual void poll (int milliseconds, const std::function<bool()>& replyArrived) = 0;
};

/** Thread::sleep, in short slices while a reply is awaited. */
class RealUpgradeClock : public UpgradeClock
{
public:
    void sleep (int milliseconds) override;
    void poll (int milliseconds, const std::function<bool()>& replyArrived) override;
};

/** A process-wide real clock, the default of everything that waits. */
UpgradeClock& realUpgradeClock();

} // namespace orlo
