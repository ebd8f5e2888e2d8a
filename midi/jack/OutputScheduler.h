#pragma once

#include <cstddef>
#include <cstdint>

namespace ordo::midi
{

/**
    Decides where in a server's periods the messages of one output go, so that every short
    pause a sender makes between two messages reaches the far end at least as long as it was
    made (to within one frame), however late the sender or the period's own thread wakes up. A
    message goes at the start of the first period that finds it, unless the pause before it,
    counted from where the message ahead of it went, ends later: then at the end of that pause.
    So a message that had to wait (for a full period, for a connection, for a late sender) adds
    latency and never bunches with the one ahead.

    Short means up to a period, and never less than 2 ms (the longest pause the program makes
    without waiting for an answer). A longer pause is kept at least that long, and the latency
    the output took on goes again within it: such a pause is the wait for an answer, or counted
    from one, and the far end measures it from its answer, not from our last message. Kept in
    full, latency once taken on would stay for good and lengthen every exchange after it.

    It also keeps each period within what a server carries on one port. PipeWire's JACK library
    drops every event of a period that does not fit its transport, while taking each of them
    without an error: the budget counts each event as that transport does, which is more than
    jackd2's buffer takes for it.

    Pure arithmetic: it never waits, locks or allocates, so the server's real-time thread uses it.
*/
class OutputScheduler
{
public:
    /** Room per period, in bytes, for a server whose MIDI port buffer is `portBufferBytes`. */
    static size_t budgetFor (size_t portBufferBytes) noexcept;

    /** What one event of `size` bytes takes of that room. */
    static size_t costOf (size_t size) noexcept;

    explicit OutputScheduler (size_t bytesPerPeriod) noexcept;

    /**
        Starts a period of `frames` frames that begins at `startFrame` of the server's frame clock,
        running at `frameRate` frames per second. Called for every period, whether or not anything
        is sent in it.
    */
    void beginPeriod (uint32_t startFrame, uint32_t frames, double frameRate) noexcept;

    struct Placement
    {
        enum class Kind
        {
            now,   // at `offset` frames into this period
            later, // in a later period: this one is full, or its pause ends after it
            never  // no period can carry it
        };
        Kind kind;
        uint32_t offset;
    };

    /** Where the oldest message not yet placed goes, sent at `sentMicroseconds` of a steady clock. */
    Placement place (uint64_t sentMicroseconds, size_t size) const noexcept;

    /** Records that the message went where place() said. */
    void placed (uint64_t sentMicroseconds, uint32_t offset, size_t size) noexcept;

private:
    /** The pause before a message sent at `sentMicroseconds` that the period must keep, in frames. */
    double pauseToKeep (uint64_t sentMicroseconds) const noexcept;

    const size_t budget;

    // The period, on a frame clock of our own that does not wrap.
    bool started = false;
    uint32_t periodStart32 = 0;
    int64_t periodStart = 0;
    uint32_t periodFrames = 0;
    double framesPerSecond = 0;
    size_t bytesUsed = 0;

    // The last message placed.
    bool anyPlaced = false;
    int64_t lastFrame = 0;
    uint64_t lastSentMicroseconds = 0;
};

} // namespace ordo::midi
