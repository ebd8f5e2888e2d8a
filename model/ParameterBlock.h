#pragma once

#include "modes/ControlMode.h"

#include <array>
#include <juce_data_structures/juce_data_structures.h>

/**
    The byte image of the controller's settings that a transmission carries. The records follow
    the controller's layout; transmittedBytes() gives the 37 bytes in wire order.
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

    void reset();

    /** Edit rules: the editor writes the same edit into the control's properties. */
    void applyChannel (int controlId, int channel, ControlMode currentMode);
    void applyValue (int controlId, int value, ControlMode currentMode);
    void applyCurve (int curve);
    void applyOctave (int octaveCode);
    void applyTransposition (int choiceIndex);
    void applySustain (int controlId, int polarity);

    /** Copies what a loaded `map` node says into the block (types, channels, values, keys settings). */
    void applyMap (const juce::ValueTree& map);

    std::array<Byte, numTransmittedBytes> transmittedBytes() const;

    bool operator== (const ParameterBlock& other) const;
    bool operator!= (const ParameterBlock& other) const { return ! operator== (other); }
};

/** The process-wide block, all zero bytes until the first reset. Message thread only. */
ParameterBlock& parameterBlock();

void resetParameterBlock();
void applyMapToParameterBlock (const juce::ValueTree& map);
