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
    bool sendMessageNow (const juce::MidiMessage& message) override
    {
        notes.push_back (message.getNoteNumber());
        return true;
    }
    bool sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        ++blocks;
        for (const auto metadata : buffer)
            sendMessageNow (metadata.getMessage());
        return true;
    }
};

/**
    A port that can hold a block until its answer: answer() stands for the answer reaching the
    port, which lets the block go by itself.
*/
class HoldingOutput : public RecordingOutput
{
public:
    bool canHold = true;
    int drops = 0;

    bool holdUntilAnswer (const juce::MidiBuffer& block, ordo::midi::MidiInputPort&, ordo::midi::AnswerTest) override
    {
        if (! canHold)
            return false;
        EXPECT_TRUE (held.isEmpty()) << "one block at a time";
        held = block;
        return true;
    }

    void releaseHeld() override
    {
        if (! held.isEmpty())
            sendBlockOfMessagesNow (held);
        held.clear();
    }

    void dropHeld() override
    {
        drops += held.isEmpty() ? 0 : 1;
        held.clear();
    }

    void answer() { releaseHeld(); }

    juce::MidiBuffer held;
};

struct AnswerInput : ordo::midi::MidiInputPort
{
    juce::String getName() const override { return "answers"; }
    void start() override {}
    void stop() override {}
};

bool anyAnswer (const uint8_t*, size_t)
{
    return true;
}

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

TEST (BlockRelay, APortThatHoldsTheBlockLetsItGoItselfOrWhenTheInputThreadSaysItIsDue)
{
    HoldingOutput output;
    AnswerInput input;
    BlockRelay relay;
    relay.answersArriveOn (&input, anyAnswer);
    std::atomic<int> acknowledgements { 0 };

    // The port lets it go as the answer arrives; the input thread, told later, sends nothing more.
    relay.handOver (output, notes ({ 1, 2 }), 1, acknowledgements);
    EXPECT_TRUE (output.notes.empty());
    EXPECT_EQ (output.held.getNumEvents(), 2);
    output.answer();
    ++acknowledgements;
    relay.replyArrived();
    EXPECT_EQ (output.notes, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (output.blocks, 1);

    // The answer came before the port watched for it: the input thread's word lets it go.
    relay.handOver (output, notes ({ 3 }), 2, acknowledgements);
    ++acknowledgements;
    relay.replyArrived();
    EXPECT_EQ (output.notes, (std::vector<int> { 1, 2, 3 }));

    // Seen by the transfer thread first: handing over the next block lets the due one go first.
    relay.handOver (output, notes ({ 4 }), 3, acknowledgements);
    ++acknowledgements;
    relay.handOver (output, notes ({ 5 }), 4, acknowledgements);
    EXPECT_EQ (output.notes, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ (output.held.getNumEvents(), 1);

    // Cancelled while held: dropped, never sent, even when its acknowledgement comes after all.
    relay.cancel();
    EXPECT_EQ (output.drops, 1);
    ++acknowledgements;
    relay.replyArrived();
    EXPECT_EQ (output.notes, (std::vector<int> { 1, 2, 3, 4 }));

    // Already due when handed over: sent at once, never held.
    relay.handOver (output, notes ({ 6 }), 4, acknowledgements);
    EXPECT_EQ (output.notes, (std::vector<int> { 1, 2, 3, 4, 6 }));
    EXPECT_TRUE (output.held.isEmpty());
}

TEST (BlockRelay, WithoutAnInputForAnswersOrAPortThatHoldsTheRelayKeepsTheBlockItself)
{
    for (const bool withInput : { false, true })
    {
        HoldingOutput output;
        output.canHold = withInput ? false : true;
        AnswerInput input;
        BlockRelay relay;
        if (withInput)
            relay.answersArriveOn (&input, anyAnswer);
        std::atomic<int> acknowledgements { 0 };

        relay.handOver (output, notes ({ 1 }), 1, acknowledgements);
        EXPECT_TRUE (output.held.isEmpty()) << withInput;
        ++acknowledgements;
        relay.replyArrived();
        EXPECT_EQ (output.notes, (std::vector<int> { 1 })) << withInput;
    }
}
