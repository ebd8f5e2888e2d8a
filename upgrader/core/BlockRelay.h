#pragma once

#include "midi/MidiPortLayer.h"

#include <atomic>
#include <mutex>

namespace orlo
{

/**
    The next data block of a transfer, handed over before the block ahead of it is acknowledged,
    so that it goes out the moment that acknowledgement arrives. Whichever learns first that it
    is due sends it: the port itself, when it can hold a block until an answer arrives on the
    input the answers come in on; the MIDI input thread that received the acknowledgement; or
    the transfer's own thread when it hands the block over late.

    Over a MIDI server that runs in periods the difference is a period per block: a port that
    holds the block lets it go within the period that brought the reply, as does an input thread
    that queues it in time; a transfer thread that first has to notice the reply queues it for a
    later one.

    Messages are only ever sent outside the lock, so that a port layer that delivers a reply
    from inside a send (as test layers do) finds the relay free; a port that holds a block is
    asked under the lock, and must not deliver a reply from inside that call.
*/
class BlockRelay
{
public:
    /**
        The input the acknowledgements arrive on, and which messages are one, for ports that can
        hold a block until then; nullptr when there is none (the input is closing).
    */
    void answersArriveOn (ordo::midi::MidiInputPort* input, ordo::midi::AnswerTest isAnswer);

    /**
        The messages go to `output`, as one block, once `acknowledgements` has reached `due`:
        now, on this thread, when it already has. The count must only grow until cancel().
        When the block goes, `sent` (if given) becomes due + 1 before its last message does,
        so that an answer to the block, and only one to a whole block, finds it counted.
    */
    void handOver (ordo::midi::MidiOutputPort& output, juce::MidiBuffer messages, int due,
                   const std::atomic<int>& acknowledgements, std::atomic<int>* sent = nullptr);

    /**
        Sends the messages in order, `sent` set to `mark` just before the last one goes; false
        when the port refused any of them (nothing more is sent then).
    */
    static bool sendMarkingLast (ordo::midi::MidiOutputPort& output, const juce::MidiBuffer& messages,
                                 std::atomic<int>* sent, int mark);

    /** Called on the input thread after each reply has been recorded in the count. */
    void replyArrived();

    /** Drops a block that is not due yet (one already going still goes out whole), and forgets refusals. */
    void cancel();

    /** Whether the port refused a block the relay sent since the last cancel(): it is never acknowledged. */
    bool refusedABlock() const { return refused.load(); }

private:
    /** The block when it is due, taken out of the relay; empty otherwise. Under the lock. */
    juce::MidiBuffer takeIfDue();

    /** Lets a block the port holds go once it is due. Under the lock. */
    void releaseIfDue();

    /** Sends outside the lock, noting a refusal. */
    void sendNow (ordo::midi::MidiOutputPort& destination, const juce::MidiBuffer& block, std::atomic<int>* sent,
                  int mark);

    std::mutex mutex;
    ordo::midi::MidiOutputPort* output = nullptr;
    juce::MidiBuffer waiting;
    ordo::midi::MidiOutputPort* holding = nullptr; // the port that holds the waiting block itself
    int dueAt = 0;
    const std::atomic<int>* count = nullptr;
    std::atomic<int>* sentCount = nullptr;
    ordo::midi::MidiInputPort* answerInput = nullptr;
    ordo::midi::AnswerTest isAnswer = nullptr;
    std::atomic<bool> refused { false };
};

} // namespace orlo
