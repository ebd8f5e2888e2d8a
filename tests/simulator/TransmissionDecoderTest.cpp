/*
 * Feeds hand-built MIDI message sequences to a TransmissionDecoder and checks the outcomes it
 * reports, the transmission it keeps and the errors it logs. A good sequence is a lead-in, a
 * mode-select sysex, a second lead-in, 37 data messages and two closing messages, 42 in total. The
 * tests build one with transmission(), may damage or cut it by index, and pass it through feed or
 * feedAll. finish() marks the end of input, where a sequence that simply stops is judged. A failed
 * sequence has to leave the last completed one in place and the decoder ready for the next.
 */
#include "simulator/TransmissionDecoder.h"
#include "simulator/ProtocolBytes.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ordo::simulator;
using namespace ordo::test;

namespace
{
using Outcome = TransmissionDecoder::Outcome;

// RawMessage receives a pointer into message and an int length, so message has to stay alive and
// unchanged during the call.
Outcome feed (TransmissionDecoder& decoder, const Bytes& message)
{
    return decoder.feed (RawMessage { message.data(), (int) message.size() });
}

// Returns the outcome of the last message alone, so a failure in the middle can be hidden by what
// follows; tests that expect damage read the error log instead. An empty list gives ignored.
Outcome feedAll (TransmissionDecoder& decoder, const Messages& messages)
{
    auto last = Outcome::ignored;
    for (const auto& m : messages)
        last = feed (decoder, m);
    return last;
}

// Exactly the 37 bytes a transmission carries, including values above 0x7F that could not travel
// as single MIDI data bytes.
const Bytes builtInBlock { 0x90, 0x08, 0x08, 0x00, 0xF0, 0x0B, 0xB0, 0x40, 0x00, 0x7F, 0xF0, 0x0B, 0xB0,
                           0x0B, 0x00, 0x7F, 0xF0, 0x0E, 0xE0, 0x01, 0x00, 0x00, 0x0B, 0xB0, 0x01, 0x00,
                           0x00, 0x0B, 0xB0, 0x07, 0x40, 0x00, 0x0B, 0xB0, 0x0A, 0x40, 0x00 };
} // namespace

TEST (TransmissionDecoder, DecodesACompleteTransmissionMessageByMessage)
{
    ErrorLog errors;
    TransmissionDecoder decoder (errors);
    auto messages = transmission (141, 2, builtInBlock);
    ASSERT_EQ (messages.size(), 42u);

    // Stops one short of the end, at index 40, because the 42nd message alone may complete the
    // transmission.
    for (size_t i = 0; i + 1 < messages.size(); ++i)
    {
        EXPECT_EQ (feed (decoder, messages[i]), Outcome::accepted) << "message " << i;
        EXPECT_FALSE (decoder.hasComplete());
    }
    EXPECT_EQ (feed (decoder, messages.back()), Outcome::completed);

    const auto& got = decoder.getLastComplete();
    EXPECT_EQ (got.product, 141);
    EXPECT_EQ (got.controlMode, 2);
    EXPECT_EQ (Bytes (got.data.begin(), got.data.end()), builtInBlock);
    EXPECT_EQ (decoder.getCompleteCount(), 1);
    EXPECT_TRUE (errors.getTexts().isEmpty());
}

TEST (TransmissionDecoder, ProductCodesUseBothSevenBitHalves)
{
    ErrorLog errors;
    TransmissionDecoder decoder (errors);
    // 143 is 1 * 128 + 15, so losing the upper half would give 15; 16383 is 127 * 128 + 127, the
    // largest value two halves can hold. Reusing one decoder also shows that a completed
    // transmission leaves nothing behind for the next.
    for (int product : { 0, 143, 16383 })
    {
        ASSERT_EQ (feedAll (decoder, transmission (product, 11, sequentialData (37))), Outcome::completed);
        EXPECT_EQ (decoder.getLastComplete().product, product);
        EXPECT_EQ (decoder.getLastComplete().controlMode, 11);
    }
}

TEST (TransmissionDecoder, MalformedTransmissionsAreRecordedAndNotApplied)
{
    struct Case
    {
        const char* name;
        // Edits a good transmission in place. Index 0 is the first lead-in, 1 the mode-select
        // sysex, 2 the second lead-in, and 3 to 39 are the data messages.
        std::function<void (Messages&)> spoil;
        const char* errorContains;
    };
    const Case cases[] = {
        { "no first lead-in", [] (Messages& m) { m.erase (m.begin()); }, "no lead-in" },
        { "no lead-in after mode select", [] (Messages& m) { m.erase (m.begin() + 2); },
          "lead-in after the mode-select" },
        { "short sysex", [] (Messages& m) { m[1] = { 0xF0, 0x1D, 0x03, 0x01, 0x0D, 0x00, 0xF7 }; }, "bad mode-select" },
        { "foreign sysex", [] (Messages& m) { m[1][2] = 0x04; }, "bad mode-select" },
        { "36 data bytes", [] (Messages& m) { m.erase (m.begin() + 3); }, "36 of 37" },
        { "38 data bytes", [] (Messages& m) { m.insert (m.begin() + 3, nibble (1)); }, "more than 37" },
        { "nibble out of range",
          [] (Messages& m) {
              // 0x10 is 16, one more than a nibble can hold.
              m[10] = { 0x9F, 0x10, 0x00 };
          },
          "expected a nibble" },
        { "note-on of another channel",
          [] (Messages& m) {
              // Both data bytes fit in a nibble, so the status byte alone makes this message
              // wrong.
              m[10] = { 0x90, 0x01, 0x02 };
          },
          "expected a nibble" },
        { "closing missing", [] (Messages& m) { m.back() = leadIn(); }, "expected the closing" },
        { "wrong closing",
          [] (Messages& m) {
              m.back() = { 0x9E, 0x7F, 0x00 };
          },
          "expected the closing" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ErrorLog errors;
        TransmissionDecoder decoder (errors);
        // The product codes 142, 141 and 145 tell the kept, the spoilt and the recovering
        // transmission apart, so data leaking from one into another would show.
        auto kept = sequentialData (37, 1);
        ASSERT_EQ (feedAll (decoder, transmission (142, 3, kept)), Outcome::completed);

        auto spoilt = transmission (141, 5, sequentialData (37, 2));
        c.spoil (spoilt);
        feedAll (decoder, spoilt);
        decoder.finish();

        EXPECT_EQ (decoder.getCompleteCount(), 1);
        EXPECT_EQ (decoder.getLastComplete().product, 142);
        EXPECT_EQ (Bytes (decoder.getLastComplete().data.begin(), decoder.getLastComplete().data.end()), kept);
        ASSERT_FALSE (errors.getTexts().isEmpty());
        // Compares the first text alone, since the messages after the damage may log errors of
        // their own.
        EXPECT_TRUE (errors.getTexts()[0].contains (c.errorContains)) << errors.getTexts()[0];

        // The receiver recovers for the next good transmission.
        EXPECT_EQ (feedAll (decoder, transmission (145, 7, sequentialData (37, 3))), Outcome::completed);
        EXPECT_EQ (decoder.getLastComplete().product, 145);
    }
}

TEST (TransmissionDecoder, AnInterruptedTransmissionCountsAsOneErrorAndTheLeadInStartsAfresh)
{
    ErrorLog errors;
    TransmissionDecoder decoder (errors);
    auto first = transmission (141, 2, sequentialData (37));
    // Three opening messages and 17 data messages remain, which is the "17 of 37" expected below.
    // The next transmission's lead-in has to end this one and begin the new one at once.
    first.resize (20);
    feedAll (decoder, first);
    EXPECT_EQ (feedAll (decoder, transmission (143, 4, sequentialData (37))), Outcome::completed);
    ASSERT_EQ (errors.getTexts().size(), 1);
    EXPECT_TRUE (errors.getTexts()[0].contains ("17 of 37"));

    // Cut off by the end of input.
    auto second = transmission (141, 2, sequentialData (37));
    // Leaves 27 data messages and no lead-in after them, so the failure can come to light in
    // finish() alone.
    second.resize (30);
    feedAll (decoder, second);
    EXPECT_EQ (decoder.finish(), Outcome::failed);
    EXPECT_EQ (errors.getTexts().size(), 2);
    EXPECT_EQ (decoder.getCompleteCount(), 1);
}

TEST (TransmissionDecoder, StrayMessagesOutsideATransmissionAreHarmless)
{
    ErrorLog errors;
    TransmissionDecoder decoder (errors);
    // A control change, a timing clock byte, a sysex that is no mode-select, and an empty message
    // of length 0.
    const Messages strays { { 0xB0, 0x07, 0x40 }, { 0xF8 }, { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 }, {} };
    for (const auto& m : strays)
        EXPECT_EQ (feed (decoder, m), Outcome::ignored);
    EXPECT_EQ (decoder.finish(), Outcome::ignored);
    EXPECT_TRUE (errors.getTexts().isEmpty());

    // A lone lead-in is not yet a transmission.
    feed (decoder, leadIn());
    EXPECT_EQ (decoder.finish(), Outcome::ignored);
    EXPECT_TRUE (errors.getTexts().isEmpty());
}
