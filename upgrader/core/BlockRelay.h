#pragma once

#include "midi/MidiPortLayer.h"

#include <atomic>
#include <mutex>

namespace orlo
{

/**
    The next data block of a transfer, handed over before the block ahead of it is acknowledged,
    so that it goes out the moment that acknowledgement arrives. Whichever thread learns first
    that it is due sends it: the MIDI input thread that received the acknowledgement, or the
    transfer's own thread when it hands the block over late.

    Over a MIDI server that runs in periods the difference is a period per block: the input
    thread can queue the block within the period that brought the reply, while a transfer thread
    that first has to notice the reply queues it for a later one.

    The messages are only ever sent outside the lock, so that a port layer that delivers a reply
    from inside a send (as test layers do) finds the relay free.
*/
class BlockRelay
{
public:
    /**
        The messages go to `output`, as one block, once `acknowledgements` has reached `due`:
        now, on this thread, when it already has. The count must only grow until cancel().
    */
    void handOver (ordo::midi::MidiOutputPort& output, juce::MidiBuffer messages, int due,
                   const std::atomic<int>& acknowledgements);

    /** Called on the input thread after each reply has been recorded in the count. */
    void replyArrived();

    /** Drops a block that is not due yet (one the input thread has already taken still goes out whole). */
    void cancel();

private:
    /** The block when it is due, taken out of the relay; empty otherwise. Under the lock. */
    juce::MidiBuffer takeIfDue();

    std::mutex mutex;
    ordo::midi::MidiOutputPort* output = nullptr;
    juce::MidiBuffer waiting;
    int dueAt = 0;
    const std::atomic<int>* count = nullptr;
};

} // namespace orlo
