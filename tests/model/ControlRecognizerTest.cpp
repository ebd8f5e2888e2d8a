/*
 * Feeds raw MIDI messages to a recognizer built from a parameter block and checks the name of the
 * control each one is put down to. The block is either the built-in one or comes from a few lines
 * of control XML, turned into a map and then into a block, so the tests cover the way from map to
 * name and not the recognizer alone. Each table row goes through expectNames and nameOf, which ask
 * for a control id first and then for that id's name.
 */
#include "model/ControlRecognizer.h"

#include <gtest/gtest.h>

namespace
{
// Wraps the controls in a Cubase map, so a test writes only the control elements. XML that does
// not parse gives an invalid tree, which still goes to parameterBlockFor: a typing error in a test
// shows up as wrong names, not as a parse error.
ParameterBlock blockOf (const char* controlsXml)
{
    auto xml = juce::parseXML (juce::String ("<map mode=\"Cubase\"><controls>") + controlsXml + "</controls></map>");
    return parameterBlockFor (xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree());
}

// Takes ints so that a row can hold plain numbers, and narrows each to a byte here. An empty list
// arrives as length 0, where the data pointer may be null, so the recognizer must look at the
// length before it reads a status byte.
juce::String nameOf (const ControlRecognizer& recognizer, std::initializer_list<int> bytes)
{
    std::vector<juce::uint8> raw;
    for (auto b : bytes)
        raw.push_back ((juce::uint8) b);
    return ControlRecognizer::controlName (recognizer.controlIdOf (raw.data(), (int) raw.size()));
}

struct Case
{
    const char* what;
    // The list does not own its numbers, so a Case must not be kept beyond the call it is written
    // in.
    std::initializer_list<int> bytes;
    const char* expected;
};

void expectNames (const ParameterBlock& block, std::initializer_list<Case> cases)
{
    const ControlRecognizer recognizer (block);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (nameOf (recognizer, c.bytes), c.expected);
    }
}
} // namespace

TEST (ControlRecognizer, TheBuiltInMappingNamesEachControlByItsMessage)
{
    // The low four bits of a status byte are the channel less one: 0x90 and 0xB0 are channel 1,
    // while 0x91 and 0xB1 are channel 2, which the built-in mapping does not use.
    expectNames (ParameterBlock::builtIn(),
                 {
                     { "a key down", { 0x90, 60, 100 }, "Keys" },
                     { "a key up as a note-off", { 0x80, 60, 0 }, "Keys" },
                     { "a key up as a note-on of velocity 0", { 0x90, 60, 0 }, "Keys" },
                     { "the sustain pedal, controller 64", { 0xB0, 64, 127 }, "Sus" },
                     { "the expression pedal, controller 11", { 0xB0, 11, 40 }, "Expr" },
                     { "the pitch wheel, any position", { 0xE0, 0x00, 0x40 }, "Pitch" },
                     { "the pitch wheel at its bottom", { 0xE0, 0x00, 0x00 }, "Pitch" },
                     { "the modulation wheel, controller 1", { 0xB0, 1, 33 }, "Mod" },
                     { "the knob's upper half, controller 7", { 0xB0, 7, 16 }, "Knob upper" },
                     { "the knob's lower half, controller 10", { 0xB0, 10, 16 }, "Knob lower" },
                     { "a key on another channel", { 0x91, 60, 100 }, "other" },
                     { "controller 64 on another channel", { 0xB1, 64, 127 }, "other" },
                     { "a controller no control sends", { 0xB0, 2, 0 }, "other" },
                     { "a program change, which no control sends", { 0xC0, 5 }, "other" },
                     { "channel pressure", { 0xD0, 5 }, "other" },
                     { "poly pressure of a key", { 0xA0, 60, 5 }, "other" },
                     { "the mapping transmission's lead-in", { 0x8F, 0x7F, 0x7F }, "other" },
                     { "a system-exclusive message", { 0xF0, 0x1D, 0x03, 0xF7 }, "other" },
                     { "the clock", { 0xF8 }, "other" },
                     { "a controller message cut short", { 0xB0 }, "other" },
                     { "nothing", {}, "other" },
                 });
}

TEST (ControlRecognizer, FollowsTheChannelsTypesAndNumbersOfAnEditedMap)
{
    // Channels in a map count from 1, so chan 10 is looked for as status 0x99 and chan 16 as 0xBF.
    // The name follows the control's id, not its message type: control 4 is still "Pitch" when it
    // sends program changes. For value 200 the seven bits are 200 - 128 = 72.
    const auto block = blockOf ("<control id='1' type='note' chan='10' octave='12'/>"
                                "<control id='2' type='note' chan='3' value='36' sustain='1'/>"
                                "<control id='3' type='cc' chan='16' value='4'/>"
                                "<control id='4' type='program' chan='2' value='9'/>"
                                "<control id='5' type='pitch' chan='5'/>"
                                "<control id='6' type='cc' chan='2' value='200'/>"
                                "<control id='7' type='cc' chan='2' value='74'/>");
    expectNames (block, {
                            { "a key on channel 10", { 0x99, 30, 100 }, "Keys" },
                            { "a key on the old channel", { 0x90, 30, 100 }, "other" },
                            { "the sustain pedal trodden, a note", { 0x92, 36, 127 }, "Sus" },
                            { "the sustain pedal let go, a note-off", { 0x82, 36, 0 }, "Sus" },
                            { "another note on the pedal's channel", { 0x92, 37, 127 }, "other" },
                            { "the old sustain controller", { 0xB0, 64, 127 }, "other" },
                            { "the expression pedal on channel 16", { 0xBF, 4, 0 }, "Expr" },
                            { "a program change of any number on channel 2", { 0xC1, 0x7F }, "Pitch" },
                            { "the mapped program number itself", { 0xC1, 9 }, "Pitch" },
                            { "pitch bend on channel 1, no longer mapped", { 0xE0, 0, 64 }, "other" },
                            { "the modulation wheel as pitch bend on channel 5", { 0xE4, 0x7F, 0x7F }, "Mod" },
                            { "a stored 200 is sent as its seven bits, 72", { 0xB1, 72, 5 }, "Knob upper" },
                            { "the lower half on controller 74", { 0xB1, 74, 5 }, "Knob lower" },
                        });
}

TEST (ControlRecognizer, OverlapsNameTheExactMappingFirstThenTheLowerControl)
{
    // Keys, a note-type pedal, two pitch bends, two program changes and two controls on one
    // controller, all on channel 1.
    const auto block = blockOf ("<control id='1' type='note' chan='1'/>"
                                "<control id='2' type='program' chan='1'/>"
                                "<control id='3' type='note' chan='1' value='60'/>"
                                "<control id='4' type='pitch' chan='1'/>"
                                "<control id='5' type='pitch' chan='1'/>"
                                "<control id='6' type='cc' chan='1' value='7'/>"
                                "<control id='7' type='cc' chan='1' value='7'/>");
    // Note 60 fits both control 1 and control 3. Control 3 wins although its id is higher, because
    // it names that one note; the lower id decides only between equally exact matches, as with
    // controls 4 and 5 or 6 and 7.
    expectNames (block, {
                            { "the pedal's note is the pedal, though a key also plays it", { 0x90, 60, 127 }, "Expr" },
                            { "and so is its note-off", { 0x80, 60, 0 }, "Expr" },
                            { "every other note is the keys", { 0x90, 61, 100 }, "Keys" },
                            { "two pitch bends: the lower control", { 0xE0, 0, 64 }, "Pitch" },
                            { "two controls on controller 7: the lower one", { 0xB0, 7, 1 }, "Knob upper" },
                            { "the one program change", { 0xC0, 3 }, "Sus" },
                        });
}

TEST (ControlRecognizer, NamesEveryControlIdAndNothingElse)
{
    // The index is the control id. Ids 1 to 7 have names; 0 and 8 lie just outside on either side
    // and give "other".
    const char* const expected[] = {
        "other", "Keys", "Sus", "Expr", "Pitch", "Mod", "Knob upper", "Knob lower", "other"
    };
    for (int id = 0; id <= 8; ++id)
        EXPECT_EQ (ControlRecognizer::controlName (id), expected[id]) << id;
    // Checked apart from the loop because -1 cannot index the table.
    EXPECT_EQ (ControlRecognizer::controlName (-1), "other");
}
