#pragma once

#include "midi/MessageFraming.h"
#include "model/ParameterBlock.h"
#include "modes/ControlMode.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

/** One message of a mapping transmission and the pause the controller needs after it. */
struct TransmissionStep
{
    enum class Send
    {
        now,    // sent on its own
        asBlock // placed alone in a buffer and sent as a block
    };

    juce::MidiMessage message;
    Send send = Send::now;
    int pauseAfterMs = 0;
};

// The framing shared with the firmware transfer.
using ordo::midi::leadInMessage;
using ordo::midi::nibbleMessage;

/** 9E 7F 7F: ends a mapping transmission. */
juce::MidiMessage closingMessage();

/** The system-exclusive message naming the model and the control mode. */
juce::MidiMessage modeSelectMessage (int productCode, ControlMode mode);

/** Every message of a transmission in order, with the pauses between them. */
std::vector<TransmissionStep> mappingTransmission (const ParameterBlock& block, int productCode, ControlMode mode);
