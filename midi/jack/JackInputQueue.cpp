/*
 * Carries incoming MIDI from the server's real-time thread to the callbacks of the open inputs.
 * readInputs copies events into a queue per input and posts a signal; deliverLoop, on another
 * thread, empties the queues and calls back under deliveryMutex, which startInput takes as well.
 */
#include "midi/jack/JackSession.h"
#include "midi/jack/JackSlots.h"

#include "midi/EventSplitter.h"

#include <vector>

namespace ordo::midi
{

void JackSession::startInput (InputSlot& slot, bool started)
{
    // Once this returns, no callback of the input runs (unless this is that callback itself).
    const std::lock_guard<std::recursive_mutex> lock (deliveryMutex);
    slot.started = started;
}

void JackSession::readInputs (JackClient::Cycle& cycle) noexcept
{
    bool received = false;
    for (auto& entry : inputs)
    {
        auto* slot = entry.load (std::memory_order_acquire);
        if (slot == nullptr)
            continue;

        auto in = cycle.input (slot->port);
        for (int i = 0, count = in.count(); i < count; ++i)
        {
            const auto event = in.event (i);
            if (event.size == 0)
                continue;
            // Done before the queue write, so an answer opens its held block even when the queue
            // is full and the event counts as lost.
            releaseHeldBlocks (*slot, event.data, event.size);
            if (slot->queue.write (event.data, event.size))
                received = true;
            else
                slot->lost.fetch_add (1, std::memory_order_relaxed);
        }
    }
    if (received)
        deliverySignal.post();
}

void JackSession::deliverLoop()
{
    std::vector<uint8_t> bytes;
    while (! deliveryStopping)
    {
        deliverySignal.wait (100);

        // Held during the callbacks; being recursive, it lets a callback call startInput itself.
        const std::lock_guard<std::recursive_mutex> lock (deliveryMutex);
        for (auto& entry : inputs)
        {
            auto* slot = entry.load (std::memory_order_acquire);
            if (slot == nullptr)
                continue;

            while (const size_t size = slot->queue.nextSize())
            {
                bytes.resize (size);
                slot->queue.read (bytes.data());
                // What came before the start is already out of the queue here and is dropped, not
                // delivered late.
                if (! slot->started)
                    continue;

                const double time = juce::Time::getMillisecondCounterHiRes() * 0.001;
                // Messages split from one event share one time, in seconds, taken at delivery
                // rather than arrival.
                forEachMidiMessage (bytes.data(), size,
                                    [slot, time] (const uint8_t* message, size_t length) {
                                        slot->callback.handleIncomingMidiMessage (
                                            slot->name, juce::MidiMessage (message, (int) length, time));
                                    });
            }
        }
    }
}
} // namespace ordo::midi
