/*
 * Checks that MonitorLines names each MIDI message after the control that sends it under the
 * built-in block, lists the newest first and keeps no more lines than its limit.
 */
#include "model/MonitorLines.h"

#include <gtest/gtest.h>

TEST (MonitorLines, NewestFirstNamedByTheCurrentBlockAndBounded)
{
    const ControlRecognizer recognizer (ParameterBlock::builtIn());
    MonitorLines monitor (3);

    // The built-in block: the modulation wheel sends controller 1 on channel 1, the keys notes on channel 1.
    EXPECT_EQ (monitor.add (juce::MidiMessage::controllerEvent (1, 1, 64), recognizer), 5);
    EXPECT_EQ (monitor.add (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), recognizer), 1);
    EXPECT_EQ (monitor.add (juce::MidiMessage::controllerEvent (16, 99, 1), recognizer), ControlRecognizer::noControl);
    EXPECT_EQ (monitor.toText(), "other       BF 63 01\nKeys        90 3C 64\nMod         B0 01 40");

    // The fourth message exceeds the limit of three, so the oldest line, Mod, drops off and the
    // note-on becomes the last.
    monitor.add (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0), recognizer);
    ASSERT_EQ (monitor.getLines().size(), 3u);
    EXPECT_EQ (monitor.getLines().front(), "Keys        80 3C 00");
    EXPECT_EQ (monitor.getLines().back(), "Keys        90 3C 64");

    monitor.clear();
    EXPECT_EQ (monitor.toText(), "");
}
