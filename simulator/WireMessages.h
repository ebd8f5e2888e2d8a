#pragma once

#include "midi/MessageFraming.h"

#include <juce_core/juce_core.h>
#include <optional>

namespace ordo::simulator
{

/** A received message as raw bytes; the decoders work on these so that tests feed plain byte lists. */
struct RawMessage
{
    const juce::uint8* data = nullptr;
    int size = 0;

    juce::uint8 operator[] (int i) const { return i < size ? data[i] : 0; }
    bool is (juce::uint8 b0, juce::uint8 b1, juce::uint8 b2) const
    {
        return size == 3 && data[0] == b0 && data[1] == b1 && data[2] == b2;
    }
    bool isLeadIn() const { return is (midi::leadInStatus, midi::leadInDataByte, midi::leadInDataByte); }
    bool isClosing() const { return is (0x9E, 0x7F, 0x7F); }
    bool isNibble() const { return size == 3 && data[0] == midi::nibbleStatus; }
    bool isSysex() const { return size >= 2 && data[0] == 0xF0 && data[size - 1] == 0xF7; }
    bool isRealtime() const { return size == 1 && data[0] >= 0xF8; }

    /** The protocol byte a nibble message carries, when both nibbles are in range. */
    std::optional<juce::uint8> nibbleValue() const
    {
        if (! isNibble() || data[1] > 15 || data[2] > 15)
            return std::nullopt;
        return (juce::uint8) ((data[1] << 4) | data[2]);
    }
};

} // namespace ordo::simulator
