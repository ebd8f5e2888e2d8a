#include "upgrader/core/BlockRelay.h"

namespace orlo
{

void BlockRelay::handOver (ordo::midi::MidiOutputPort& destination, juce::MidiBuffer messages, int due,
                           const std::atomic<int>& acknowledgements)
{
    juce::MidiBuffer now;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        output = &destination;
        waiting = std::move (messages);
        dueAt = due;
        count = &acknowledgements;
        now = takeIfDue();
    }
    if (! now.isEmpty())
        destination.sendBlockOfMessagesNow (now);
}

void BlockRelay::replyArrived()
{
    juce::MidiBuffer now;
    ordo::midi::MidiOutputPort* destination = nullptr;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        destination = output;
        now = takeIfDue();
    }
    if (! now.isEmpty())
        destination->sendBlockOfMessagesNow (now);
}

void BlockRelay::cancel()
{
    const std::lock_guard<std::mutex> lock (mutex);
    waiting.clear();
    output = nullptr;
    count = nullptr;
}

juce::MidiBuffer BlockRelay::takeIfDue()
{
    if (waiting.isEmpty() || output == nullptr || count == nullptr || count->load() < dueAt)
        return {};
    juce::MidiBuffer due;
    due.swapWith (waiting);
    return due;
}

} // namespace orlo
