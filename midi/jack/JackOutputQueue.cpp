#include "midi/jack/JackSession.h"
#include "midi/jack/JackSlots.h"

#include <chrono>
#include <cstring>

namespace ordo::midi
{

namespace
{
    // A held block waits in its output's queue behind a gate: an entry with this stamp, whose
    // bytes say which hold it belongs to and how many messages follow it.
    constexpr JackSession::SendStamp gateStamp = ~(JackSession::SendStamp) 0;
    struct Gate
    {
        uint64_t hold;
        uint32_t messages;
    };

    JackSession::SendStamp sendStampNow()
    {
        using namespace std::chrono;
        return (JackSession::SendStamp) duration_cast<microseconds> (steady_clock::now().time_since_epoch()).count();
    }
} // namespace

bool JackSession::send (OutputSlot& slot, const uint8_t* data, size_t size)
{
    const std::lock_guard<std::mutex> lock (slot.producer);
    SendProgress progress { cycles.load(), nowMs() };
    const bool staged = stage (slot, sendStampNow(), data, size, progress);
    slot.queue.publish();
    return staged;
}

bool JackSession::send (OutputSlot& slot, const juce::MidiBuffer& block)
{
    // The whole block becomes visible to the real-time thread at once, so that it goes out in
    // one period rather than split at whatever point that thread came by.
    const std::lock_guard<std::mutex> lock (slot.producer);
    SendProgress progress { cycles.load(), nowMs() };
    const SendStamp stamp = sendStampNow();
    bool staged = true;
    for (const auto metadata : block)
        if (! (staged = stage (slot, stamp, metadata.data, (size_t) metadata.numBytes, progress)))
            break;
    slot.queue.publish();
    return staged;
}

bool JackSession::finishSending (OutputSlot& slot)
{
    const std::lock_guard<std::mutex> lock (slot.producer);
    SendProgress progress { cycles.load(), nowMs() };
    // A held block waits for its answer, which may take longer than any stall.
    while (! slot.queue.isEmpty() && ! slot.hold.waiting())
    {
        if (slot.givenUp || senderGivesUp (progress))
        {
            slot.givenUp = true;
            return false;
        }
        slot.senderWaiting = true;
        slot.roomMade.wait (10);
        slot.senderWaiting = false;
    }
    return alive.load();
}

bool JackSession::holdUntilAnswer (OutputSlot& slot, const juce::MidiBuffer& block, const InputSlot& input,
                                   AnswerTest isAnswer)
{
    if (isAnswer == nullptr || ! alive || slot.givenUp)
        return false;

    const std::lock_guard<std::mutex> lock (slot.producer);
    Gate gate { slot.hold.armed.load() + 1, 0 };
    for (const auto metadata : block)
        if (fitsQueue (slot, (size_t) metadata.numBytes))
            ++gate.messages;

    // Armed before the gate is in the queue: an answer that comes meanwhile opens it as well.
    slot.hold.isAnswer = isAnswer;
    slot.hold.input = &input;
    slot.hold.armed = gate.hold;

    SendProgress progress { cycles.load(), nowMs() };
    const SendStamp stamp = sendStampNow();
    bool staged = stage (slot, gateStamp, reinterpret_cast<const uint8_t*> (&gate), sizeof (gate), progress);
    for (const auto metadata : block)
        if (staged)
            staged = stage (slot, stamp, metadata.data, (size_t) metadata.numBytes, progress);
    slot.queue.publish();
    return true;
}

void JackSession::releaseHeld (OutputSlot& slot)
{
    auto& hold = slot.hold;
    if (hold.released.load() < hold.armed.load())
        hold.released = hold.armed.load();
}

void JackSession::dropHeld (OutputSlot& slot)
{
    slot.hold.dropped = slot.hold.armed.load();
}

bool JackSession::fitsQueue (const OutputSlot& slot, size_t size)
{
    return size > 0 && size + sizeof (SendStamp) <= slot.queue.largestMessage();
}

bool JackSession::senderGivesUp (SendProgress& progress)
{
    if (! alive)
        return true; // nothing will carry it any more

    const auto cycle = cycles.load();
    if (cycle == stalledAtCycle.load())
        return true; // the server has run no period for a long time: do not hang the sender
    if (cycle != progress.seenCycle)
    {
        progress.seenCycle = cycle;
        progress.lastMs = nowMs();
    }
    else if (nowMs() - progress.lastMs > stallLimitMs)
    {
        stalledAtCycle = cycle;
        return true;
    }
    return false;
}

bool JackSession::stage (OutputSlot& slot, SendStamp stamp, const uint8_t* data, size_t size, SendProgress& progress)
{
    if (! fitsQueue (slot, size))
        return false; // larger than any period could carry

    // A server known to be gone or stalled carries nothing, however much room the queue has;
    // what it still holds would reach the far end late, after the sender was told it failed.
    if (slot.givenUp || ! alive || cycles.load() == stalledAtCycle.load())
    {
        slot.givenUp = true;
        return false;
    }

    while (! slot.queue.stage (reinterpret_cast<const uint8_t*> (&stamp), sizeof (stamp), data, size))
    {
        slot.queue.publish(); // what is staged has to go before there is room

        if (senderGivesUp (progress))
        {
            slot.givenUp = true;
            return false;
        }

        slot.senderWaiting = true;
        slot.roomMade.wait (10);
        slot.senderWaiting = false;
    }
    return true;
}

void JackSession::emptyOutputs (JackClient::Cycle& cycle) noexcept
{
    for (auto& entry : outputs)
    {
        auto* slot = entry.load (std::memory_order_acquire);
        if (slot == nullptr)
            continue;

        auto out = cycle.output (slot->port);
        slot->schedule.beginPeriod (cycle.startFrame(), cycle.frameCount(), cycle.frameRate());
        if (slot->givenUp.load())
        {
            while (slot->queue.nextSize() > 0)
                slot->queue.skip();
            continue;
        }
        if (cycle.isLate())
            continue; // what is queued waits for a period on time

        // A connection takes effect at the start of a later period, and the order in which the
        // server runs the clients follows it only one period after that: until then a peer may
        // run before us and never see what we write. So the first events wait for that period.
        // The opening thread read the period count after it saw the connection, which may be
        // the count of the period before the first that runs with it: two periods on from it.
        if (! slot->connectionLive)
        {
            const auto now = cycles.load();
            const auto connectedAt = slot->connectedAtCycle.load();
            slot->connectionLive = (connectedAt != OutputSlot::notYet && now >= connectedAt + 2) ||
                                   now - slot->openedAtCycle.load() > connectionPeriodsLimit;
            if (! slot->connectionLive)
                continue;
        }

        while (const size_t stamped = slot->queue.nextSize())
        {
            SendStamp stamp = 0;
            slot->queue.peek (reinterpret_cast<uint8_t*> (&stamp), sizeof (stamp));
            if (stamp == gateStamp)
            {
                if (passGate (*slot))
                    continue;
                break;
            }
            const size_t size = stamped - sizeof (stamp);
            const auto placement = slot->schedule.place (stamp, size);
            if (placement.kind == OutputScheduler::Placement::Kind::never)
            {
                slot->queue.skip(); // no period can carry it
                continue;
            }
            if (placement.kind == OutputScheduler::Placement::Kind::later)
                break;

            auto* room = out.reserve (size, placement.offset);
            if (room == nullptr)
            {
                if (out.isEmpty())
                    slot->queue.skip(); // not even an empty period holds it: it can never go
                break;                  // the rest goes in the next period
            }
            slot->queue.read (room, sizeof (stamp));
            slot->schedule.placed (stamp, placement.offset, size);
        }
        if (slot->senderWaiting.load())
            slot->roomMade.post();
    }
}

void JackSession::releaseHeldBlocks (const InputSlot& input, const uint8_t* data, size_t size) noexcept
{
    // The answer lets its block go in this very period: the outputs are emptied after the inputs.
    for (auto& entry : outputs)
    {
        auto* slot = entry.load (std::memory_order_acquire);
        if (slot == nullptr || slot->hold.input.load() != &input || ! slot->hold.waiting())
            continue;
        if (auto* isAnswer = slot->hold.isAnswer.load(); isAnswer != nullptr && isAnswer (data, size))
            slot->hold.released = slot->hold.armed.load();
    }
}

bool JackSession::passGate (OutputSlot& slot) noexcept
{
    uint8_t entry[sizeof (SendStamp) + sizeof (Gate)];
    slot.queue.peek (entry, sizeof (entry));
    Gate gate {};
    std::memcpy (&gate, entry + sizeof (SendStamp), sizeof (gate));

    if (slot.hold.released.load() >= gate.hold)
    {
        slot.queue.skip();
        return true;
    }
    if (slot.hold.dropped.load() >= gate.hold)
    {
        slot.queue.skip();
        for (uint32_t i = 0; i < gate.messages && slot.queue.nextSize() > 0; ++i)
            slot.queue.skip();
        return true;
    }
    return false; // still held
}
} // namespace ordo::midi
