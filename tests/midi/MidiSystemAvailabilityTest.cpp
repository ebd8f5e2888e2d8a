/*
 * Checks the wording for an unavailable MIDI system with a fake port layer whose answer the test
 * sets, then, on Linux, the real backend's answer against the state of the sequencer's device
 * node.
 */
#include "midi/JuceMidiBackend.h"
#include "support/FakePortLayer.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST (MidiSystemAvailability, TheNoticeNamesWhatIsMissingOrIsEmpty)
{
    ordo::test::FakePortLayer layer ({ "In" }, { "Out" });
    EXPECT_EQ (ordo::midi::describeUnavailableMidiSystem (layer), "");

    layer.availability = juce::Result::fail ("the ALSA sequencer /dev/snd/seq is missing");
    EXPECT_EQ (ordo::midi::describeUnavailableMidiSystem (layer),
               "No MIDI system: the ALSA sequencer /dev/snd/seq is missing");
}

#if JUCE_LINUX
// The machine decides which answer is right: both are checked against what the device node says.
TEST (MidiSystemAvailability, TheSystemBackendAnswersAsTheSequencerDeviceIs)
{
    ordo::midi::JuceMidiBackend backend;
    const auto result = backend.checkAvailable();

    // F_OK asks only whether the node exists, so it has to come first: a missing node fails the
    // R_OK | W_OK check as well and would then be expected to give the "cannot be opened" message.
    if (::access ("/dev/snd/seq", F_OK) != 0)
    {
        ASSERT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "the ALSA sequencer /dev/snd/seq is missing");
        EXPECT_TRUE (backend.getInputNames().isEmpty());
    }
    else if (::access ("/dev/snd/seq", R_OK | W_OK) != 0)
    {
        ASSERT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith ("the ALSA sequencer /dev/snd/seq cannot be opened: "))
            << result.getErrorMessage();
    }
    else
    {
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    }
}
#endif
