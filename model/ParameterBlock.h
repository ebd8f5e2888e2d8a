#pragma once

#include <array>
#include <juce_data_structures/juce_data_structures.h>

/**
    The byte image of the controller's settings that a transmission carries. The records follow
    the controller's layout; transmittedBytes() gives the 37 bytes in wire order.

    It is never edited on its own: it is what a `map` node says, read by applyMap over the built-in
    bytes (parameterBlockFor), so that what the editor shows, what is sent and what is saved are
    the same mapping.
*/
class ParameterBlock
{
public:
    using Byte = juce::uint8;
    static constexpr int numTransmittedBytes = 37;

    std::array<Byte, 5> keysRecord {};
    std::array<std::array<Byte, 6>, 4> pedalWheelRecords {};
    std::array<std::array<Byte, 5>, 2> jogWheelRecords {};

    /** The bytes the controller's factory mapping corresponds to. */
    static const ParameterBlock& builtIn();

    /**
        Copies what a `map` node says into the block: the keys' channel, octave, transposition and
        curve; the pedals' and wheels' types, channels and values, and the sustain pedal's polarity;
        the knob halves' channels and values (they keep their type and direction). A missing octave
        or transposition is the built-in code 8, a missing curve 0, a missing channel 1, a missing
        type note and a missing value 0; a missing polarity leaves the built-in bytes, which say
        "by treading". A missing control reads as one without properties.
    */
    void applyMap (const juce::ValueTree& map);

    std::array<Byte, numTransmittedBytes> transmittedBytes() const;

    bool operator== (const ParameterBlock& other) const;
    bool operator!= (const ParameterBlock& other) const { return ! operator== (other); }
};

/**
    The block a map gives: the built-in bytes with the map applied. A mode without a map (an
    invalid node) gives the built-in bytes.
*/
ParameterBlock parameterBlockFor (const juce::ValueTree& map);
