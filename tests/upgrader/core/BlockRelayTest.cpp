#include "upgrader/core/BlockRelay.h"

#include <gtest/gtest.h>

using orlo::BlockRelay;

namespace
{
/** Records every message and how many blocks they came in. */
class RecordingOutput : public ordo::midi::MidiOutputPort
{
public:
    std::vector<int> notes;
    int blocks = 0;

    juce::String getName() const override { return "recording"; }
    void sendMessageNow (const juce::MidiMessage& message) override { notes.push_back (message.getNoteNumber()); }
    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        ++blocks;
        for (const auto metadata : buffer)
            sendMessageNow (metadata.getMessage());
    }
};

juce::MidiBuffer notes (std::initializer_list<int> numbers)
{
    juce::MidiBuffer buffer;
    for (int n : numbers)
        buffer.addEvent (juce::MidiMessage::noteOn (16, n, (juce::uint8) 1), 0);
    return buffer;
}
} // namespace

TEST (BlockRelay, ABlockGoesOutWholeOnceItsAcknowledgementIsIn)
{
    RecordingOutput output;
    BlockRelay relay;
    std::atomic<int> acknowledgements { 0 };

    relay.handOver (output, notes ({ 3, 1, 2 }), 1, acknowledgements);
    relay.replyArrived(); // some other reply: not yet due
    EXPECT_TRUE (output.notes.empty());

    ++acknowledgements;
    relay.replyArrived();
    EXPECT_EQ (output.notes, (std::vector<int> { 3, 1, 2 }));
    EXPECT_EQ (output.blocks, 1);

    relay.replyArrived(); // sent once only
    EXPECT_EQ (output.blocks, 1);
}

TEST (BlockRelay, ABlockHandedOverLateGoesAtOnceAndACancelledOneNever)
{
    RecordingOutput output;
    BlockRelay relay;
    std::atomic<int> acknowledgements { 2 };

    relay.handOver (output, notes ({ 7 }), 2, acknowledgements);
    EXPECT_EQ (output.notes, (std::vector<int> { 7 }));

    relay.handOver (output, notes ({ 8 }), 3, acknowledgements);
    relay.cancel();
    ++acknowledgements;
    relay.replyArrived();
    EXPECT_EQ (output.notes, (std::vector<int> { 7 }));
}

TEST (BlockRelay, ABlockDueBeforeTheInputThreadToldTheRelayIsNotDroppedByTheNextOne)
{
    // The acknowledgement reaches the count, the transfer thread sees it and hands over the next
    // block, and only then does the input thread call replyArrived().
    RecordingOutput output;
    BlockRelay relay;
    std::atomic<int> acknowledgements { 0 };

    relay.handOver (output, notes ({ 1 }), 1, acknowledgements);
    ++acknowledgements;
    relay.handOver (output, notes ({ 2 }), 2, acknowledgements);
    relay.replyArrived();
    EXPECT_EQ (output.notes, (std::vector<int> { 1 }));

    ++acknowledgements;
    relay.replyArrived();
    EXPECT_EQ (output.notes, (std::vector<int> { 1, 2 }));
}
