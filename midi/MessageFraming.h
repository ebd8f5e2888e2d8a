#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ordo::midi
{

/**
    The framing the controllers understand in normal mode and in their bootloader alike: a lead-in
    note-off before a burst, and each data byte as a note-on on channel 16 split into nibbles. The
    mapping transmission and the firmware transfer both send these.
*/
constexpr juce::uint8 leadInStatus = 0x8F;   // note-off, channel 16
constexpr juce::uint8 nibbleStatus = 0x9F;   // note-on, channel 16
constexpr juce::uint8 leadInDataByte = 0x7F; // both data bytes of the lead-in

/** 8F 7F 7F. */
juce::MidiMessage leadInMessage();

/** 9F H L, H and L the high and low nibble of the byte. Built from raw bytes: a note-on with
    velocity 0 must stay a note-on. */
juce::MidiMessage nibbleMessage (juce::uint8 dataByte);

} // namespace ordo::midi
