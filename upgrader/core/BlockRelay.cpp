#include "upgrader/core/BlockRelay.h"

namespace orlo
{

void BlockRelay::answersArriveOn (ordo::midi::MidiInputPort* input, ordo::midi::AnswerTest test)
{
    const std::lock_guard<std::mutex> lock (mutex);
    answerInput = input;
    isAnswer = test;
}

bool BlockRelay::sendMarkingLast (ordo::midi::MidiOutputPort& destination, const juce::MidiBuffer& messages,
                                  std::atomic<int>* sent, int mark)
{
    if (sent == nullptr || messages.getNumEvents() < 2)
    {
        if (sent != nullptr)
            *sent = mark;
        return destination.sendBlockOfMessagesNow (messages);
    }

    // A block counts as sent from its last message on: a reply that comes while the rest is
    // still going (a port that delivers answers as it sends) is no answer to it.
    juce::MidiBuffer allButLast;
    juce::MidiMessage last;
    const int lastIndex = messages.getNumEvents() - 1;
    int index = 0;
    for (const auto metadata : messages)
    {
        if (index++ == lastIndex)
            last = metadata.getMessage();
        else
            allButLast.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
    }
    if (! destination.sendBlockOfMessagesNow (allButLast))
        return false; // the last message would only complete a broken block
    *sent = mark;
    return destination.sendMessageNow (last);
}

void BlockRelay::handOver (ordo::midi::MidiOutputPort& destination, juce::MidiBuffer messages, int due,
                           const std::atomic<int>& acknowledgements, std::atomic<int>* sent)
{
    juce::MidiBuffer earlier, now;
    ordo::midi::MidiOutputPort* earlierDestination = nullptr;
    std::atomic<int>* earlierSent = nullptr;
    int earlierMark = 0;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // The acknowledgement that made the waiting block due can reach the count before the
        // input thread gets to tell the relay: the transfer thread may then already be handing
        // over the block after it. The waiting block goes first, never dropped.
        earlierDestination = output;
        earlierSent = sentCount;
        earlierMark = dueAt + 1;
        earlier = takeIfDue();
        releaseIfDue();
        if (holding != nullptr)
            holding->dropHeld(); // not due: replaced, as a waiting block is
        holding = nullptr;

        output = &destination;
        waiting = std::move (messages);
        dueAt = due;
        count = &acknowledgements;
        sentCount = sent;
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
        sendNow (*earlierDestination, earlier, earlierSent, earlierMark);
    if (! now.isEmpty())
        sendNow (destination, now, sent, due + 1);
}

void BlockRelay::sendNow (ordo::midi::MidiOutputPort& destination, const juce::MidiBuffer& block,
                          std::atomic<int>* sent, int mark)
{
    if (! sendMarkingLast (destination, block, sent, mark))
        refused = true;
}

void BlockRelay::replyArrived()
{
    juce::MidiBuffer now;
    ordo::midi::MidiOutputPort* destination = nullptr;
    std::atomic<int>* sent = nullptr;
    int mark = 0;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        releaseIfDue();
        destination = output;
        sent = sentCount;
        mark = dueAt + 1;
        now = takeIfDue();
    }
    if (! now.isEmpty())
        sendNow (*destination, now, sent, mark);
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
    sentCount = nullptr;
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
        // The port let the block go whole in the period of the answer that made it due (or
        // does so now): it is out before any later answer can be read.
        if (sentCount != nullptr)
            *sentCount = dueAt + 1;
        holding->releaseHeld();
        holding = nullptr;
    }
}

} // namespace orlo
