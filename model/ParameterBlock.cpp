/*
 * Translates a map node into the bytes the controller reads. parameterBlockFor copies the built-in
 * records and applyMap overwrites the bytes the map governs, so what the map does not cover keeps
 * its built-in value. transmittedBytes then strings the records together in sending order. Nothing
 * here writes back to the map.
 */
#include "model/ParameterBlock.h"

#include "model/ControlNodes.h"
#include "model/ControlTables.h"
#include "model/Identifiers.h"

namespace
{
using Byte = ParameterBlock::Byte;

Byte lowByte (int value) noexcept
{
    return static_cast<Byte> (value & 0xFF);
}

// Keeps the upper four bits: 0x90 with nibble 2 becomes 0x92. The nibble must be within 0..15, as
// higher bits would be merged into the upper half.
void setLowNibble (Byte& byte, int nibble) noexcept
{
    byte = lowByte ((byte & 0xF0) | nibble);
}

/**
    A channel outside 1..16 can only come from a hand-edited file; merged as it is, it would
    overwrite the message type in the status byte, so it is pulled into range first.
*/
int channelNibble (int channel) noexcept
{
    return juce::jlimit (1, 16, channel) - 1;
}

ParameterBlock makeBuiltIn()
{
    ParameterBlock block;
    block.keysRecord = { 0x90, 0x08, 0x08, 0x00, 0xF0 };
    block.pedalWheelRecords = { { { 0x0B, 0xB0, 0x40, 0x00, 0x7F, 0xF0 },
                                  { 0x0B, 0xB0, 0x0B, 0x00, 0x7F, 0xF0 },
                                  { 0x0E, 0xE0, 0x01, 0x00, 0x00, 0x00 },
                                  { 0x0B, 0xB0, 0x01, 0x00, 0x00, 0x00 } } };
    block.jogWheelRecords = { { { 0x0B, 0xB0, 0x07, 0x40, 0x00 }, { 0x0B, 0xB0, 0x0A, 0x40, 0x00 } } };
    return block;
}

// A missing node has no properties either, so it gives the fallback just as a missing property
// does.
int intProperty (const juce::ValueTree& node, const juce::Identifier& name, int fallback)
{
    return node.hasProperty (name) ? static_cast<int> (node[name]) : fallback;
}
} // namespace

const ParameterBlock& ParameterBlock::builtIn()
{
    static const ParameterBlock block = makeBuiltIn();
    return block;
}

// Meant to run on fresh built-in bytes: a map without a polarity leaves those two bytes alone, so
// a block used before would keep the polarity of the earlier map.
void ParameterBlock::applyMap (const juce::ValueTree& map)
{
    const auto& builtInKeys = builtIn().keysRecord;

    for (int controlId = 1; controlId <= 7; ++controlId)
    {
        const auto control = controlNodeById (map, controlId);
        const int type = typeCodeOfText (control[ids::type].toString());
        const int channel = channelNibble (intProperty (control, ids::chan, 1));
        const int value = intProperty (control, ids::value, 0);
        const auto record = (size_t) recordIndexFor (controlId);

        if (controlId == 1)
        {
            keysRecord[3] = lowByte (intProperty (control, ids::curve, builtInKeys[3]));
            // Only the channel half of the status byte changes, so the keys stay note messages
            // whatever type the map gives.
            setLowNibble (keysRecord[0], channel);
            keysRecord[1] = lowByte (intProperty (control, ids::octave, builtInKeys[1]));
            keysRecord[2] = lowByte (intProperty (control, ids::transposition, builtInKeys[2]));
        }
        else if (kindOf (controlId) == ControlKind::pedalAndWheel)
        {
            auto& bytes = pedalWheelRecords[record];
            setLowNibble (bytes[0], type);
            // The type code is the upper half of the status byte and the channel the lower: code
            // 0xB on channel 3 gives 0xB2. The first byte repeats the code in its low half and
            // must agree with it.
            bytes[1] = lowByte ((type << 4) | channel);
            // Values are cut to eight bits, not limited to a range: 300 would be stored as 44.
            bytes[2] = lowByte (value);

            // Only the sustain input has a polarity the editor shows and sets.
            if (controlId == 2 && control.hasProperty (ids::sustain))
            {
                // Any value but 0 counts as loosening. The two bytes swap together, 127 and 0
                // instead of 0 and 127, so they always stay opposite.
                const bool byLoosening = static_cast<int> (control[ids::sustain]) != 0;
                bytes[3] = byLoosening ? 127 : 0;
                bytes[4] = byLoosening ? 0 : 127;
            }
        }
        else
        {
            // The knob halves keep their type and direction whatever the map says.
            auto& bytes = jogWheelRecords[record];
            setLowNibble (bytes[1], channel);
            bytes[2] = lowByte (value);
        }
    }
}

std::array<ParameterBlock::Byte, ParameterBlock::numTransmittedBytes> ParameterBlock::transmittedBytes() const
{
    std::array<Byte, numTransmittedBytes> bytes {};
    size_t position = 0;
    auto append = [&] (const Byte* source, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            bytes[position++] = source[i];
    };

    // The counts add up to the fixed size: 5 + 6 + 6 + 5 + 5 + 5 + 5 = 37. A change to one of them
    // needs numTransmittedBytes changed as well, or the writes run past the array or leave zeros
    // at its end.
    append (keysRecord.data(), 5);
    append (pedalWheelRecords[0].data(), 6);
    append (pedalWheelRecords[1].data(), 6);
    append (pedalWheelRecords[2].data(), 5); // records 2 and 3 go without their end mark
    append (pedalWheelRecords[3].data(), 5);
    append (jogWheelRecords[0].data(), 5);
    append (jogWheelRecords[1].data(), 5);
    jassert (position == bytes.size());
    return bytes;
}

bool ParameterBlock::operator== (const ParameterBlock& other) const
{
    // Compares whole records, including the two end bytes that are not transmitted.
    return keysRecord == other.keysRecord && pedalWheelRecords == other.pedalWheelRecords &&
           jogWheelRecords == other.jogWheelRecords;
}

ParameterBlock parameterBlockFor (const juce::ValueTree& map)
{
    auto block = ParameterBlock::builtIn();
    if (map.isValid())
        block.applyMap (map);
    return block;
}
