/*
 * Builds the framing messages from raw bytes; nibbleMessage (0xA5), for example, gives 9F 0A 05.
 */
#include "midi/MessageFraming.h"

namespace ordo::midi
{

juce::MidiMessage leadInMessage()
{
    return juce::MidiMessage (leadInStatus, leadInDataByte, leadInDataByte);
}

juce::MidiMessage nibbleMessage (juce::uint8 dataByte)
{
    return juce::MidiMessage (nibbleStatus, (dataByte >> 4) & 0x0F, dataByte & 0x0F);
}

} // namespace ordo::midi
