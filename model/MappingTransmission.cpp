/*
 * Turns a parameter block into the ordered list of messages for the controller, without sending
 * anything. A lead-in, the mode selection and a second lead-in come first, then one message per
 * block byte, then a lead-in and the closing message: 42 steps for the 37 bytes.
 */
#include "model/MappingTransmission.h"

#include "modes/ModeRules.h"

juce::MidiMessage closingMessage()
{
    return juce::MidiMessage (0x9E, 0x7F, 0x7F);
}

// The product code is split into two 7-bit halves, high half first: 141 becomes 0x01 and 0x0D.
// createSysExMessage adds the F0 and F7 around the body.
juce::MidiMessage modeSelectMessage (int productCode, ControlMode mode)
{
    // Only 7-bit bytes may appear inside a system-exclusive message, whatever the product code.
    const juce::uint8 body[] = { 0x1D,
                                 0x03,
                                 static_cast<juce::uint8> ((productCode >> 7) & 0x7F),
                                 static_cast<juce::uint8> (productCode & 0x7F),
                                 0x00,
                                 static_cast<juce::uint8> (modeRules::modeSelectNumber (mode) & 0x7F),
                                 0x7F };
    return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
}

std::vector<TransmissionStep> mappingTransmission (const ParameterBlock& block, int productCode, ControlMode mode)
{
    std::vector<TransmissionStep> steps;
    steps.push_back ({ leadInMessage() });
    steps.push_back ({ modeSelectMessage (productCode, mode), TransmissionStep::Send::now, 2 });
    steps.push_back ({ leadInMessage() });

    // The controller needs a 1 ms breather after every second message, counting from the lead-in.
    int pacingCount = 1;
    // The count starts at 1 for the lead-in just queued, so the first data message gets a pause,
    // then the third and so on to the 37th; the last lead-in gets none and the closing message
    // gets one.
    auto paced = [&pacingCount] (juce::MidiMessage message, TransmissionStep::Send send)
    {
        TransmissionStep step { std::move (message), send };
        if (++pacingCount == 2)
        {
            step.pauseAfterMs = 1;
            pacingCount = 0;
        }
        return step;
    };

    for (auto dataByte : block.transmittedBytes())
        steps.push_back (paced (nibbleMessage (dataByte), TransmissionStep::Send::asBlock));
    steps.push_back (paced (leadInMessage(), TransmissionStep::Send::now));
    steps.push_back (paced (closingMessage(), TransmissionStep::Send::now));
    return steps;
}
