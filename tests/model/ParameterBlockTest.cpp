/*
 * Pins the 37 bytes that parameterBlockFor() makes of a mapping. The built-in block is spelled out
 * once; from then on a case states just the bytes that differ from it, through withBytes() and the
 * record positions. One table edits single properties of fresh maps, the other feeds hand-written
 * XML with missing or out-of-range content. Since whole blocks are compared, a byte changed by
 * accident fails the case too.
 */
#include "model/ParameterBlock.h"
#include "model/Identifiers.h"
#include "model/MappingTree.h"

#include <gtest/gtest.h>

namespace
{
// toHexString() puts a space between bytes and writes lower case, hence the conversion to match
// the expected texts.
juce::String hex (const ParameterBlock& block)
{
    const auto bytes = block.transmittedBytes();
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toUpperCase();
}

/** Positions of the records in the 37 transmitted bytes, to name changes in expectations. */
juce::String withBytes (std::initializer_list<std::pair<int, int>> changes)
{
    // With an empty list this is the built-in block itself, which is how the first table expresses
    // an edit without effect.
    auto bytes = ParameterBlock::builtIn().transmittedBytes();
    for (auto [position, value] : changes)
        bytes[(size_t) position] = (juce::uint8) value;
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toUpperCase();
}

// Start of each record: the keys take 5 bytes, the first two pedals 6 each and the other four
// records 5 each, which ends at 37. In the keys record the status byte comes first; in the others
// it is at +1, after the type byte, with the value at +2.
constexpr int keys = 0, pedal0 = 5, pedal1 = 11, pedal2 = 17, pedal3 = 22, jog0 = 27, jog1 = 32;

juce::ValueTree mapFromXml (const char* xmlText)
{
    // Text that does not parse gives an invalid tree. The assertion in the test must stop on it,
    // because parameterBlockFor() would answer with the built-in block.
    auto xml = juce::parseXML (xmlText);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
} // namespace

TEST (ParameterBlock, BuiltInBytesInTransmissionOrder)
{
    EXPECT_EQ (hex (ParameterBlock::builtIn()), "90 08 08 00 F0 "
                                                "0B B0 40 00 7F F0 "
                                                "0B B0 0B 00 7F F0 "
                                                "0E E0 01 00 00 "
                                                "0B B0 01 00 00 "
                                                "0B B0 07 40 00 "
                                                "0B B0 0A 40 00");
}

TEST (ParameterBlock, AnEditToAFreshMapChangesItsBytesOnlyInEveryMode)
{
    using M = ControlMode;
    struct Case
    {
        const char* what;
        ControlMode mode;
        int controlId;
        // Held by reference, so it has to name an Identifier that outlives the table.
        const juce::Identifier& property;
        juce::var value;
        juce::String expected;
    };
    // Channels are stored as channel minus 1 in the low nibble of the status byte: 3 on the keys
    // gives 0x92, and 16 on the pitch wheel 0xEF. Channels outside 1 to 16 are pulled to the
    // nearest end first, so 17 gives 0x9F and 0 leaves 0xB0. Octave and transposition count from 8
    // as their zero, so +8 is 16 and +2 is 10, while curve 7 is stored as 6. A value of 0x1FF
    // keeps its low 8 bits, 0xFF.
    const Case cases[] = {
        { "keys channel 3", M::cubase, 1, ids::chan, 3, withBytes ({ { keys, 0x92 } }) },
        { "pitch wheel channel 16", M::cubase, 4, ids::chan, 16, withBytes ({ { pedal2 + 1, 0xEF } }) },
        { "sustain input channel 2", M::reaper, 2, ids::chan, 2, withBytes ({ { pedal0 + 1, 0xB1 } }) },
        { "expression value 7", M::bitwig, 3, ids::value, 7, withBytes ({ { pedal1 + 2, 7 } }) },
        { "value cut to 8 bits", M::nuendo, 5, ids::value, 0x1FF, withBytes ({ { pedal3 + 2, 0xFF } }) },
        { "curve 7", M::cubase, 1, ids::curve, 6, withBytes ({ { keys + 3, 6 } }) },
        { "octave +8", M::logic, 1, ids::octave, 16, withBytes ({ { keys + 1, 16 } }) },
        { "transposition +2", M::samplitude, 1, ids::transposition, 10, withBytes ({ { keys + 2, 10 } }) },
        { "sustain by loosening", M::cubase, 2, ids::sustain, 1,
          withBytes ({ { pedal0 + 3, 127 }, { pedal0 + 4, 0 } }) },
        { "sustain by treading", M::cubase, 2, ids::sustain, 0, withBytes ({}) },
        { "channel 0 stays in its nibble", M::cubase, 2, ids::chan, 0, withBytes ({}) },
        { "channel 17 stays in its nibble", M::cubase, 1, ids::chan, 17, withBytes ({ { keys, 0x9F } }) },
        // The knob halves in every kind of mode, Reaper to Bitwig included.
        { "knob channel, user mode", M::userDefined, 6, ids::chan, 5, withBytes ({ { jog0 + 1, 0xB4 } }) },
        { "knob value, user mode", M::userDefined, 6, ids::value, 21, withBytes ({ { jog0 + 2, 21 } }) },
        { "knob channel, Reaper", M::reaper, 6, ids::chan, 5, withBytes ({ { jog0 + 1, 0xB4 } }) },
        { "knob channel, Studio One", M::studioOne, 7, ids::chan, 5, withBytes ({ { jog1 + 1, 0xB4 } }) },
        { "knob value, Reason", M::reason, 6, ids::value, 99, withBytes ({ { jog0 + 2, 99 } }) },
        { "knob value, Bitwig", M::bitwig, 7, ids::value, 21, withBytes ({ { jog1 + 2, 21 } }) },
        // HUI: the knob halves' defaults are channel 1 and value 0, and the controller ignores them.
        { "knob channel, HUI", M::proTools, 7, ids::chan, 2,
          withBytes ({ { jog0 + 2, 0 }, { jog1 + 1, 0xB1 }, { jog1 + 2, 0 } }) },
        // Direction and type of the knob halves are the controller's own.
        { "knob direction", M::cubase, 6, ids::clockwise, 0, withBytes ({}) },
        { "knob type", M::cubase, 7, ids::type, "note", withBytes ({}) },
    };

    for (const auto& c : cases)
    {
        const MappingTree map (c.mode);
        // The map object is const, but the control is a handle on shared data, so the edit reaches
        // the tree read in the next line.
        map.getControlById (c.controlId).setProperty (c.property, c.value, nullptr);
        EXPECT_EQ (hex (parameterBlockFor (map.getTree())), c.expected) << c.what;
    }
}

TEST (ParameterBlock, ApplyingAMapReadsWhatItLacksAsTheBuiltInKeysSettings)
{
    struct Case
    {
        const char* what;
        const char* xml;
        juce::String expected;
    };
    // A missing pedal or wheel control becomes 09 90 00. A missing knob half loses only its value,
    // because its type byte stays 0B and a missing channel reads as 1. Sustain is read from
    // control 2 alone: the sustain on control 3 in the first case changes nothing. In the last
    // case octave 300 becomes 44, transposition -1 becomes 0xFF, value 257 becomes 1, the channel
    // abc ends as 1, and sustain 7 counts as loosening.
    const Case cases[] = {
        { "note on channel 5 for the expression pedal, loosening sustain",
          R"(<map><controls><control id="1" octave="8" transposition="8" curve="0" chan="1"/>
             <control id="2" type="cc" value="64" sustain="1"/>
             <control id="3" type="note" chan="5" value="60" sustain="1"/></controls></map>)",
          withBytes ({ { pedal0 + 3, 127 },
                       { pedal0 + 4, 0 },
                       { pedal1, 0x09 },
                       { pedal1 + 1, 0x94 },
                       { pedal1 + 2, 0x3C },
                       { pedal2, 0x09 },
                       { pedal2 + 1, 0x90 },
                       { pedal2 + 2, 0 },
                       { pedal3, 0x09 },
                       { pedal3 + 1, 0x90 },
                       { pedal3 + 2, 0 },
                       { jog0 + 2, 0 },
                       { jog1 + 2, 0 } }) },
        // Files of earlier versions: octave, transposition and curve missing read as the built-in
        // settings; a missing control reads as a note on channel 1 with value 0.
        { "everything missing", "<map/>",
          withBytes ({ { pedal0, 0x09 },
                       { pedal0 + 1, 0x90 },
                       { pedal0 + 2, 0 },
                       { pedal1, 0x09 },
                       { pedal1 + 1, 0x90 },
                       { pedal1 + 2, 0 },
                       { pedal2, 0x09 },
                       { pedal2 + 1, 0x90 },
                       { pedal2 + 2, 0 },
                       { pedal3, 0x09 },
                       { pedal3 + 1, 0x90 },
                       { pedal3 + 2, 0 },
                       { jog0 + 2, 0 },
                       { jog1 + 2, 0 } }) },
        { "an untouched pedal of an earlier version sends what the file says",
          R"(<map><controls><control id="1" type="note" chan="1" value="0" octave="10"/>
             <control id="2" type="cc" chan="1" value="0" sustain="0"/><control id="3" type="cc" chan="1" value="0"/>
             <control id="4" type="pitch" chan="1" value="0"/><control id="5" type="cc" chan="1" value="0"/>
             <control id="6" type="cc" chan="1" value="5"/><control id="7" type="cc" chan="1" value="6"/></controls></map>)",
          withBytes ({ { keys + 1, 10 },
                       { pedal0 + 2, 0 },
                       { pedal1 + 2, 0 },
                       { pedal2 + 2, 0 },
                       { pedal3 + 2, 0 },
                       { jog0 + 2, 5 },
                       { jog1 + 2, 6 } }) },
        { "out-of-range channels are pulled into 1..16, wide values cut to 8 bits",
          R"(<map><controls><control id="1" chan="0" octave="300" transposition="-1" curve="9"/>
             <control id="2" type="cc" chan="17" value="64" sustain="7"/><control id="3" type="cc" chan="-4" value="11"/>
             <control id="4" type="pitch" chan="99" value="1"/><control id="5" type="cc" chan="abc" value="257"/>
             <control id="6" type="note" chan="40" value="7" clockwise="0"/><control id="7" chan="16" value="10"/></controls></map>)",
          withBytes ({ { keys, 0x90 },
                       { keys + 1, 300 & 0xFF },
                       { keys + 2, 0xFF },
                       { keys + 3, 9 },
                       { pedal0 + 1, 0xBF },
                       { pedal0 + 3, 127 },
                       { pedal0 + 4, 0 },
                       { pedal1 + 1, 0xB0 },
                       { pedal2 + 1, 0xEF },
                       { pedal3 + 2, 1 },
                       { jog0 + 1, 0xBF },
                       { jog1 + 1, 0xBF } }) },
    };

    for (const auto& c : cases)
    {
        const auto map = mapFromXml (c.xml);
        ASSERT_TRUE (map.isValid()) << c.what;
        EXPECT_EQ (hex (parameterBlockFor (map)), c.expected) << c.what;
    }

    // A mode without a map sends the built-in block.
    EXPECT_EQ (parameterBlockFor (juce::ValueTree()), ParameterBlock::builtIn());
}
