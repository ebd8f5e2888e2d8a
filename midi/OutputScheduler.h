#pragma once

#include <cstddef>
#include <cstdint>

namespace ordo::midi
{

/**
    Decides where in a server's periods the messages of one output go, so that every pause a
    sender makes between two messages reaches the far end at least as long as it was made (to
    within one frame, the clock's resolution), however late the sender or the period's own
    thread wakes up. A message goes at the start of the first period that sees it, unless the
    pause before it, counted from where the message ahead of it went, ends later: then at the
    end of that pause. So a message that had to wait (for a full period, for a connection, for
    a sender that was late) adds latency, never bunches with the one ahead, and the latency
    goes again at the next pause long enough to absorb it.

    It also keeps each period within what a server carries on one port. One server drops every
    event of a period when they do not fit its transport, while taking each of them without an
    error: the budget counts each event as that transport does, which is more than any server's
    own buffer takes for it.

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
        Starts a period of `frames` frames that begins at `startFrame` of the server's frame clock
        (which wraps), running at `frameRate` frames per second. Called for every period, whether
        or not anything is sent in it.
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
