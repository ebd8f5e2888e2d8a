#include "model/ParameterBlock.h"
#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "model/ParameterBlockEdits.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
juce::String hex (const ParameterBlock& block)
{
    const auto bytes = block.transmittedBytes();
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toUpperCase();
}

/** Positions of the records in the 37 transmitted bytes, to name changes in expectations. */
juce::String withBytes (std::initializer_list<std::pair<int, int>> changes)
{
    auto bytes = ParameterBlock::builtIn().transmittedBytes();
    for (auto [position, value] : changes)
        bytes[(size_t) position] = (juce::uint8) value;
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toUpperCase();
}

constexpr int keys = 0, pedal0 = 5, pedal1 = 11, pedal2 = 17, jog0 = 27, jog1 = 32;
} // namespace

TEST (ParameterBlock, BuiltInBytesInTransmissionOrder)
{
    resetParameterBlock();
    EXPECT_EQ (hex (parameterBlock()), "90 08 08 00 F0 "
                                       "0B B0 40 00 7F F0 "
                                       "0B B0 0B 00 7F F0 "
                                       "0E E0 01 00 00 "
                                       "0B B0 01 00 00 "
                                       "0B B0 07 40 00 "
                                       "0B B0 0A 40 00");
}

TEST (ParameterBlock, EditRules)
{
    using M = ControlMode;
    struct Case
    {
        const char* what;
        std::function<void (ParameterBlock&)> edit;
        juce::String expected;
    };
    const Case cases[] = {
        { "keys channel", [] (auto& b) { b.applyChannel (1, 3, M::cubase); }, withBytes ({ { keys, 0x92 } }) },
        { "pitch wheel channel 16", [] (auto& b) { b.applyChannel (4, 16, M::cubase); },
          withBytes ({ { pedal2 + 1, 0xEF } }) },
        { "pedal channel", [] (auto& b) { b.applyChannel (2, 2, M::reaper); }, withBytes ({ { pedal0 + 1, 0xB1 } }) },
        { "knob channel, user mode", [] (auto& b) { b.applyChannel (6, 5, M::userDefined); },
          withBytes ({ { jog0 + 1, 0xB4 } }) },
        { "knob channel, HUI", [] (auto& b) { b.applyChannel (7, 2, M::proTools); },
          withBytes ({ { jog1 + 1, 0xB1 } }) },
        { "knob channel, Reaper", [] (auto& b) { b.applyChannel (6, 5, M::reaper); }, withBytes ({}) },
        { "knob channel, Studio One", [] (auto& b) { b.applyChannel (7, 5, M::studioOne); }, withBytes ({}) },
        { "knob channel, Reason", [] (auto& b) { b.applyChannel (6, 5, M::reason); }, withBytes ({}) },
        { "knob channel, Bitwig", [] (auto& b) { b.applyChannel (6, 5, M::bitwig); }, withBytes ({}) },
        { "expression value", [] (auto& b) { b.applyValue (3, 7, M::bitwig); }, withBytes ({ { pedal1 + 2, 7 } }) },
        { "knob value, user mode", [] (auto& b) { b.applyValue (6, 21, M::userDefined); },
          withBytes ({ { jog0 + 2, 21 } }) },
        { "knob value, Reaper", [] (auto& b) { b.applyValue (7, 21, M::reaper); }, withBytes ({}) },
        { "value cut to 8 bits", [] (auto& b) { b.applyValue (5, 0x1FF, M::cubase); },
          withBytes ({ { pedal2 + 5 + 2, 0xFF } }) },
        { "curve", [] (auto& b) { b.applyCurve (6); }, withBytes ({ { keys + 3, 6 } }) },
        { "octave", [] (auto& b) { b.applyOctave (16); }, withBytes ({ { keys + 1, 16 } }) },
        { "transposition +2", [] (auto& b) { b.applyTransposition (6); }, withBytes ({ { keys + 2, 10 } }) },
        { "sustain by loosening", [] (auto& b) { b.applySustain (2, 1); },
          withBytes ({ { pedal0 + 3, 127 }, { pedal0 + 4, 0 } }) },
        { "sustain by treading", [] (auto& b) { b.applySustain (2, 0); }, withBytes ({}) },
        { "channel 0 stays in its nibble", [] (auto& b) { b.applyChannel (2, 0, M::cubase); }, withBytes ({}) },
        { "channel 17 stays in its nibble", [] (auto& b) { b.applyChannel (1, 17, M::cubase); },
          withBytes ({ { keys, 0x9F } }) },
    };

    for (const auto& c : cases)
    {
        ParameterBlock block;
        block.reset();
        c.edit (block);
        EXPECT_EQ (hex (block), c.expected) << c.what;
    }
}

TEST (ParameterBlock, ProcessWideEditsUseTheCurrentModeOfTheDeviceLink)
{
    // Without a device link the mode is Cubase, so knob edits reach the block.
    resetParameterBlock();
    applyChannel (7, 4);
    applyValue (7, 99);
    applyTransposition (0);
    EXPECT_EQ (hex (parameterBlock()), withBytes ({ { jog1 + 1, 0xB3 }, { jog1 + 2, 99 }, { keys + 2, 4 } }));
}

namespace
{
juce::ValueTree mapFromXml (const char* xmlText)
{
    auto xml = juce::parseXML (xmlText);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
} // namespace

TEST (ParameterBlock, ApplyingALoadedMap)
{
    struct Case
    {
        const char* what;
        const char* xml;
        juce::String expected;
    };
    const Case cases[] = {
        { "note on channel 5 for the expression pedal",
          R"(<map><controls><control id="1" octave="8" transposition="8" curve="0" chan="1"/>
             <control id="3" type="note" chan="5" value="60" sustain="1"/></controls></map>)",
          withBytes ({ { pedal1, 0x09 },
                       { pedal1 + 1, 0x94 },
                       { pedal1 + 2, 0x3C },
                       { pedal0, 0x09 },
                       { pedal0 + 1, 0x90 },
                       { pedal0 + 2, 0 },
                       { pedal2, 0x09 },
                       { pedal2 + 1, 0x90 },
                       { pedal2 + 2, 0 },
                       { pedal2 + 5, 0x09 },
                       { pedal2 + 6, 0x90 },
                       { pedal2 + 7, 0 },
                       { jog0 + 2, 0 },
                       { jog1 + 2, 0 } }) },
        { "everything missing", "<map/>",
          withBytes ({ { keys + 1, 0 },
                       { keys + 2, 0 },
                       { pedal0, 0x09 },
                       { pedal0 + 1, 0x90 },
                       { pedal0 + 2, 0 },
                       { pedal1, 0x09 },
                       { pedal1 + 1, 0x90 },
                       { pedal1 + 2, 0 },
                       { pedal2, 0x09 },
                       { pedal2 + 1, 0x90 },
                       { pedal2 + 2, 0 },
                       { pedal2 + 5, 0x09 },
                       { pedal2 + 6, 0x90 },
                       { pedal2 + 7, 0 },
                       { jog0 + 2, 0 },
                       { jog1 + 2, 0 } }) },
        { "out-of-range channels are pulled into 1..16, wide values cut to 8 bits",
          R"(<map><controls><control id="1" chan="0" octave="300" transposition="-1" curve="9"/>
             <control id="2" type="cc" chan="17" value="64"/><control id="3" type="cc" chan="-4" value="11"/>
             <control id="4" type="pitch" chan="99" value="1"/><control id="5" type="cc" chan="abc" value="257"/>
             <control id="6" type="note" chan="40" value="7" clockwise="0"/><control id="7" chan="16" value="10"/></controls></map>)",
          withBytes ({ { keys, 0x90 },
                       { keys + 1, 300 & 0xFF },
                       { keys + 2, 0xFF },
                       { keys + 3, 9 },
                       { pedal0 + 1, 0xBF },
                       { pedal1 + 1, 0xB0 },
                       { pedal2 + 1, 0xEF },
                       { pedal2 + 5 + 2, 1 },
                       { jog0 + 1, 0xBF },
                       { jog1 + 1, 0xBF } }) },
    };

    for (const auto& c : cases)
    {
        const auto map = mapFromXml (c.xml);
        ASSERT_TRUE (map.isValid()) << c.what;
        ParameterBlock block;
        block.reset();
        block.applyMap (map);
        EXPECT_EQ (hex (block), c.expected) << c.what;
    }
}

TEST (ParameterBlock, LoadingChangesTheTypeThatAnEditLeft)
{
    resetParameterBlock();
    applyChannel (4, 16);
    EXPECT_EQ (parameterBlock().pedalWheelRecords[2][1], 0xEF);

    applyMapToParameterBlock (mapFromXml (R"(<map><controls><control id="4" type="cc" chan="16"/></controls></map>)"));
    EXPECT_EQ (parameterBlock().pedalWheelRecords[2][1], 0xBF);
    EXPECT_EQ (parameterBlock().pedalWheelRecords[2][0], 0x0B);
}
