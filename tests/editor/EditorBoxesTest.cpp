/*
 * Checks what the four boxes of the editor show for a control, a mode and a parameter block. The
 * first test compares a table of captions and box contents with the built-in block; the second
 * changes raw bytes in a copy of it and looks at which entries become selected. Both ask
 * editorViewFor directly, so no panel has to be built.
 */
#include "editor/EditorBoxes.h"
#include "model/ControlTables.h"
#include "model/LabelTables.h"

#include <gtest/gtest.h>

namespace
{
// What one box must show. The selected index counts from 0 and is -1 for no selection;
// selectedText must then be nullptr, or expectBox would look up an entry at -1.
struct BoxExpectation
{
    int entries;
    int selected;
    bool enabled;
    const char* selectedText; // nullptr when nothing is selected
};

// Captions and expectations stand in the same order, box by box. For the keyboard the boxes change
// their meaning: msgType holds the curve, message the octave and sustain the transposition.
struct ViewCase
{
    const char* what;
    int controlId;
    ControlMode mode;
    const char* captions[4]; // Msg Type, Channel, Message, Sustain
    BoxExpectation msgType, channel, message, sustain;
};

// Reports each mismatch and carries on, so one run shows all the differences of a box. The trace
// adds the box name to the case name set by the caller.
void expectBox (const EditorBoxContent& box, const BoxExpectation& expected, const char* boxName)
{
    SCOPED_TRACE (boxName);
    EXPECT_EQ (box.entries.size(), expected.entries);
    EXPECT_EQ (box.selectedIndex, expected.selected);
    EXPECT_EQ (box.enabled, expected.enabled);
    if (expected.selectedText != nullptr)
    {
        EXPECT_EQ (box.entries[box.selectedIndex], juce::String (expected.selectedText));
    }
    // Numbers stand beside entries only where the entries are message values.
    EXPECT_TRUE (box.itemValues.isEmpty() || box.itemValues.size() == box.entries.size());
}

// The built-in block: keys on channel 1, octave and transposition 0, curve 1; pedal inputs on
// controllers 64 and 11 (sustain by treading), the pitch wheel on pitch bend, the modulation wheel
// on controller 1, the knob halves on controllers 7 and 10.
const ViewCase viewCases[] = {
    { "keyboard",
      1,
      ControlMode::cubase,
      { "Velocity Curve", "Channel", "Octave", "Trans" },
      { 7, 0, true, "Curve 1" },
      { 16, 0, true, "1" },
      { 13, 4, true, "0" },
      { 13, 4, true, "0" } },
    { "sustain input",
      2,
      ControlMode::cubase,
      { "Msg Type", "Channel", "Message", "Sustain" },
      { 4, 1, false, "2) CC" },
      { 16, 0, true, "1" },
      { 128, 64, true, "64) Hold Pedal #1*(GM)" },
      { 2, 0, true, "by treading" } },
    { "expression input",
      3,
      ControlMode::cubase,
      { "Msg Type", "Channel", "Message", "Sustain" },
      { 4, 1, false, "2) CC" },
      { 16, 0, true, "1" },
      { 128, 11, true, "11) Expression*(GM)" },
      { 2, -1, false, nullptr } },
    { "pitch wheel",
      4,
      ControlMode::cubase,
      { "Msg Type", "Channel", "Message", "Sustain" },
      { 4, 3, false, "4) Pitch Bend" },
      { 16, 0, true, "1" },
      { 128, 1, false, "1) --" },
      { 2, -1, false, nullptr } },
    { "modulation wheel",
      5,
      ControlMode::logic,
      { "Msg Type", "Channel", "Message", "Sustain" },
      { 4, 1, false, "2) CC" },
      { 16, 0, true, "1" },
      { 128, 1, true, "1) Modulation(GM)" },
      { 2, -1, false, nullptr } },
    { "knob upper half, Mackie mode",
      6,
      ControlMode::nuendo,
      { "Msg Type", "Channel", "Message", "Sustain" },
      { 4, 1, false, "2) CC" },
      { 16, 0, true, "1" },
      { 128, 7, true, "7) Volume*(GM)" },
      { 0, -1, false, nullptr } },
    { "knob lower half, Mackie mode",
      7,
      ControlMode::reaper,
      { "Msg Type", "Channel", "Message", "Sustain" },
      { 4, 1, false, "2) CC" },
      { 16, 0, true, "1" },
      { 128, 10, true, "10) Pan(GM)" },
      { 0, -1, false, nullptr } },
    { "knob upper half, HUI mode",
      6,
      ControlMode::proTools,
      { "Msg Type", "Channel", "Message", "Sustain" },
      { 4, -1, false, nullptr },
      { 16, -1, true, nullptr },
      { 0, -1, true, nullptr },
      { 0, -1, false, nullptr } },
    { "pitch wheel, HUI mode",
      4,
      ControlMode::proTools,
      { "Msg Type", "Channel", "Message", "Sustain" },
      { 4, 3, false, "4) Pitch Bend" },
      { 16, 0, true, "1" },
      { 128, 1, false, "1) --" },
      { 2, -1, false, nullptr } },
};
} // namespace

// The mode matters as well as the control: id 6 has 128 messages with number 7 selected under
// nuendo, but no message entries and no selection under proTools. The pitch wheel, id 4, shows the
// same in both.
TEST (EditorBoxes, ShowEachControlOfTheBuiltInBlockInMackieAndHuiModes)
{
    fillProgramAndPitchLabels();

    for (const auto& c : viewCases)
    {
        SCOPED_TRACE (c.what);
        const auto view = editorViewFor (c.controlId, c.mode, ParameterBlock::builtIn());

        EXPECT_EQ (view.msgTypeCaption, juce::String (c.captions[0]));
        EXPECT_EQ (view.channelCaption, juce::String (c.captions[1]));
        EXPECT_EQ (view.messageCaption, juce::String (c.captions[2]));
        EXPECT_EQ (view.sustainCaption, juce::String (c.captions[3]));

        expectBox (view.msgType, c.msgType, "Msg Type");
        expectBox (view.channel, c.channel, "Channel");
        expectBox (view.message, c.message, "Message");
        expectBox (view.sustain, c.sustain, "Sustain");
    }
}

TEST (EditorBoxes, FollowEditedBytesAndShowNothingForBytesOutsideTheLists)
{
    // This is a copy, so the edits below stay within this test.
    auto block = ParameterBlock::builtIn();
    // Codes 4 to 16 stand for the 13 octave and transposition entries, with 8 as zero: 10 gives +2
    // and 16 gives +8. The low half of 0x9f is 15, a channel counted from 0, and so is shown as
    // 16; curve code 6 is likewise the seventh curve.
    block.keysRecord = { 0x9f, 10, 16, 6, 0xf0 };                  // channel 16, octave +2, transposition +8, curve 7
    block.pedalWheelRecords[0][3] = 127;                           // sustain by loosening ...
    block.pedalWheelRecords[0][4] = 0;                             // ... in both polarity bytes
    // The high half of 0x94 is the status of a note, which moves the type box from CC to Note; the
    // low half is channel index 4.
    block.pedalWheelRecords[1] = { 0x09, 0x94, 60, 0, 127, 0xf0 }; // expression input on note 60, channel 5
    block.jogWheelRecords[1][1] = 0xb2;                            // lower knob half on channel 3

    const auto keys = editorViewFor (1, ControlMode::cubase, block);
    EXPECT_EQ (keys.channel.entries[keys.channel.selectedIndex], "16");
    EXPECT_EQ (keys.message.entries[keys.message.selectedIndex], "+2");
    EXPECT_EQ (keys.sustain.entries[keys.sustain.selectedIndex], "+8");
    EXPECT_EQ (keys.msgType.entries[keys.msgType.selectedIndex], "Curve 7");

    const auto sustain = editorViewFor (2, ControlMode::cubase, block);
    EXPECT_EQ (sustain.sustain.entries[sustain.sustain.selectedIndex], "by loosening");

    const auto expression = editorViewFor (3, ControlMode::cubase, block);
    EXPECT_EQ (expression.msgType.entries[expression.msgType.selectedIndex], "1) Note");
    EXPECT_EQ (expression.channel.selectedIndex, 4);
    EXPECT_EQ (expression.message.entries[expression.message.selectedIndex], "60)  C(4)");
    // The number beside an entry equals its position in the note list, so entry 60 must carry
    // message value 60.
    EXPECT_EQ (expression.message.itemValues[60], 60);

    // Control 7 reads the second knob record, and does so in a user mode too; 0xb2 gives channel
    // index 2.
    const auto knob = editorViewFor (7, ControlMode::userDefined, block);
    EXPECT_EQ (knob.channel.selectedIndex, 2);

    // Octave and transposition codes from a hand-edited file may lie outside 4..16.
    block.keysRecord = { 0x90, 0, 17, 9, 0xf0 };
    const auto odd = editorViewFor (1, ControlMode::cubase, block);
    // Octave code 0 lies below the list, transposition 17 is one past its end and curve code 9 is
    // beyond the seven curves. Each must leave its box without a selection instead of moving to
    // the nearest entry.
    EXPECT_EQ (odd.message.selectedIndex, -1);
    EXPECT_EQ (odd.sustain.selectedIndex, -1);
    EXPECT_EQ (odd.msgType.selectedIndex, -1);
}
