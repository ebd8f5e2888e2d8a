#include "midi/jack/OutputScheduler.h"

#include <algorithm>
#include <cmath>

namespace ordo::midi
{

namespace
{
    // PipeWire's JACK library carries a period's MIDI events in a sequence of its own, as big as the
    // port buffer: a header, then per event a header and its bytes padded to eight. Measured with
    // 0.3.65: 1,364 events of 1 to 8 bytes, 1,023 of 9 to 16, 818 of 17, 272 of 100, 53 of 600
    // per period on one port; one more and none of that period's events arrive. jackd2 stores an
    // event in 12 bytes (plus its bytes beyond four), so this budget stays below its limit too.
    constexpr size_t sequenceHeaderBytes = 16;
    constexpr size_t eventHeaderBytes = 16;

    // A pause up to this long is kept in full even when the periods are shorter.
    constexpr double shortPauseMicroseconds = 2000.0;
} // namespace

size_t OutputScheduler::budgetFor (size_t portBufferBytes) noexcept
{
    return portBufferBytes > sequenceHeaderBytes ? portBufferBytes - sequenceHeaderBytes : 0;
}

size_t OutputScheduler::costOf (size_t size) noexcept
{
    return eventHeaderBytes + (size + 7) / 8 * 8;
}

OutputScheduler::OutputScheduler (size_t bytesPerPeriod) noexcept
    : budget (bytesPerPeriod)
{
}

void OutputScheduler::beginPeriod (uint32_t startFrame, uint32_t frames, double frameRate) noexcept
{
    // Called every period, so that the difference never spans a wrap of the server's clock.
    periodStart = started ? periodStart + (int64_t) (uint32_t) (startFrame - periodStart32) : 0;
    periodStart32 = startFrame;
    started = true;
    periodFrames = frames;
    framesPerSecond = frameRate > 0 ? frameRate : 0;
    bytesUsed = 0;
}

double OutputScheduler::pauseToKeep (uint64_t sentMicroseconds) const noexcept
{
    // In whole frames: never longer than the sender's pause, at most a frame shorter.
    const auto pause = sentMicroseconds > lastSentMicroseconds ? sentMicroseconds - lastSentMicroseconds : 0;
    const auto frames = std::floor ((double) pause * framesPerSecond / 1.0e6);
    const auto longestKept =
        std::max ((double) periodFrames, std::floor (shortPauseMicroseconds * framesPerSecond / 1.0e6));
    return std::min (frames, longestKept);
}

OutputScheduler::Placement OutputScheduler::place (uint64_t sentMicroseconds, size_t size) const noexcept
{
    const auto cost = costOf (size);
    if (cost > budget)
        return { Placement::Kind::never, 0 };
    if (! started || bytesUsed + cost > budget)
        return { Placement::Kind::later, 0 };
    if (! anyPlaced)
        return { Placement::Kind::now, 0 };

    // Where the pause ends, counted from the message ahead, in this period's frames.
    const double end = (double) (lastFrame - periodStart) + pauseToKeep (sentMicroseconds);
    if (end >= (double) periodFrames)
        return { Placement::Kind::later, 0 };
    return { Placement::Kind::now, end > 0 ? (uint32_t) end : 0u };
}

void OutputScheduler::placed (uint64_t sentMicroseconds, uint32_t offset, size_t size) noexcept
{
    bytesUsed += costOf (size);
    anyPlaced = true;
    lastFrame = periodStart + offset;
    lastSentMicroseconds = sentMicroseconds;
}

} // namespace ordo::midi
