#include "upgrader/core/BlockRelay.h"

namespace orlo
{

void BlockRelay::answersArriveOn (ordo::midi::MidiInputPort* input, ordo::midi::AnswerTest test)
{
    const std::lock_guard<std::mutex> lock (mutex);
    answerInput = input;
    isAnswer = test;
}

void BlockRelay::handOver (ordo::midi::MidiOutputPort& destination, juce::MidiBuffer messages, int due,
                           const std::atomic<int>& acknowledgements)
{
    juce::MidiBuffer earlier, now;
    ordo::midi::MidiOutputPort* earlierDestination = nullptr;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // The acknowledgement that made the waiting block due can reach the count before the
        // input thread gets to tell the relay: the transfer thread may then already be handing
        // over the block after it. The waiting block goes first, never dropped.
        earlierDestination = output;
        earlier = takeIfDue();
        releaseIfDue();
        if (holding != nullptr)
            holding->dropHeld(); // not due: replaced, as a waiting block is
        holding = nullptr;

        output = &destination;
        waiting = std::move (messages);
        dueAt = due;
        count = &acknowledgements;
        now = takeIfDue();

        if (! waiting.isEmpty() && answerInput != nullptr &&
            destination.holdUntilAnswer (waiting, *answerInput, isAnswer))
        {
            holding = &destination;
            waiting.clear();
            // The acknowledgement may have come while the port took the block, before it watched for it.
            releaseIfDue();
        }
    }
    if (! earlier.isEmpty())
        sendNow (*earlierDestination, earlier);
    if (! now.isEmpty())
        sendNow (destination, now);
}

void BlockRelay::sendNow (ordo::midi::MidiOutputPort& destination, const juce::MidiBuffer& block)
{
    if (! destination.sendBlockOfMessagesNow (block))
        refused = true;
}

void BlockRelay::replyArrived()
{
    juce::MidiBuffer now;
    ordo::midi::MidiOutputPort* destination = nullptr;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        releaseIfDue();
        destination = output;
        now = takeIfDue();
    }
    if (! now.isEmpty())
        sendNow (*destination, now);
}

void BlockRelay::cancel()
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (holding != nullptr)
        holding->dropHeld();
    holding = nullptr;
    waiting.clear();
    output = nullptr;
    count = nullptr;
    refused = false;
}

juce::MidiBuffer BlockRelay::takeIfDue()
{
    if (waiting.isEmpty() || output == nullptr || count == nullptr || count->load() < dueAt)
        return {};
    juce::MidiBuffer due;
    due.swapWith (waiting);
    return due;
}

void BlockRelay::releaseIfDue()
{
    if (holding != nullptr && count != nullptr && count->load() >= dueAt)
    {
        holding->releaseHeld();
        holding = nullptr;
    }
}

} // namespace orlo
