/*
 * Builds the messages of two exchanges: a mapping transmission, whose data travels between
 * lead-ins, and the firmware-upgrade commands and blocks, which are framed and summed first. In
 * both, nibbles turns each byte into a three-byte message of its own, since MIDI data bytes hold
 * only seven bits. Commands begin with a lead-in; data blocks are the nibbles alone.
 */
#pragma once

// Builds what a host sends to the controller, written out independently of the program's own
// senders so that the simulator is checked against the wire format itself.

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace ordo::test
{

using Bytes = std::vector<juce::uint8>;
using Messages = std::vector<Bytes>;

inline Bytes leadIn()
{
    return { 0x8F, 0x7F, 0x7F };
}
inline Bytes closing()
{
    return { 0x9E, 0x7F, 0x7F };
}
// For example, 0x3B becomes 9F 03 0B.
inline Bytes nibble (juce::uint8 b)
{
    return { 0x9F, (juce::uint8) (b >> 4), (juce::uint8) (b & 0x0F) };
}

inline void append (Messages& messages, const Messages& more)
{
    messages.insert (messages.end(), more.begin(), more.end());
}

inline Messages nibbles (const Bytes& bytes)
{
    Messages messages;
    for (auto b : bytes)
        messages.push_back (nibble (b));
    return messages;
}

// The product code is split into two seven-bit parts, high part first: 143 = 1 * 128 + 15 goes out
// as 01 0F.
inline Bytes modeSelect (int product, int mode)
{
    return { 0xF0,
             0x1D,
             0x03,
             (juce::uint8) ((product >> 7) & 0x7F),
             (juce::uint8) (product & 0x7F),
             0x00,
             (juce::uint8) mode,
             0x7F,
             0xF7 };
}

inline Bytes upgradeRequest (int deviceId, bool shortForm = false)
{
    auto h = (juce::uint8) ((deviceId >> 7) & 0x7F), l = (juce::uint8) (deviceId & 0x7F);
    if (shortForm)
        return { 0xF0, 0x1D, 0x03, h, l, 0x55, 0x7F, 0xF7 };
    return { 0xF0, 0x1D, 0x03, h, l, 0x00, 0x7F, 0x7F, 0xF7 };
}

// Values step by 7 and wrap at 256: with seed 0, byte 36 is 252 and byte 37 is 259 - 256 = 3.
inline Bytes sequentialData (int size, int seed = 0)
{
    Bytes data;
    for (int i = 0; i < size; ++i)
        data.push_back ((juce::uint8) ((i * 7 + seed) & 0xFF));
    return data;
}

/** The 42 messages of a mapping transmission. */
inline Messages transmission (int product, int mode, const Bytes& data)
{
    Messages messages { leadIn(), modeSelect (product, mode), leadIn() };
    append (messages, nibbles (data));
    messages.push_back (leadIn());
    messages.push_back (closing());
    return messages;
}

// Sixteen bytes and, at index 16, the low byte of their sum. For command 0x7F with parameter 0 the
// sum is 1082, so the checksum is 1082 - 1024 = 58, 0x3A.
inline Bytes commandFrame (juce::uint8 command, juce::uint8 parameter)
{
    Bytes frame {
        0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x1D, 0x03, 0x00, 0x49, command, parameter
    };
    unsigned sum = 0;
    for (auto b : frame)
        sum += b;
    frame.push_back ((juce::uint8) sum);
    return frame;
}

/** Lead-in and the frame's nibble messages. */
inline Messages command (juce::uint8 code, juce::uint8 parameter = 0)
{
    Messages messages { leadIn() };
    append (messages, nibbles (commandFrame (code, parameter)));
    return messages;
}

// A command frame with its own checksum byte set to 0, then 512 image bytes, then one checksum
// over the 529 bytes before it. Past the end of the image the block is filled with 0xFF: block 1
// of a 1000-byte image holds 488 image bytes and 24 of filling.
inline Bytes dataBlock (int counter, const Bytes& image)
{
    auto block = commandFrame (0x01, (juce::uint8) counter);
    block.back() = 0x00;
    for (int i = 0; i < 512; ++i)
    {
        auto at = (size_t) (counter * 512 + i);
        block.push_back (at < image.size() ? image[at] : 0xFF);
    }
    unsigned sum = 0;
    for (auto b : block)
        sum += b;
    block.push_back ((juce::uint8) sum);
    return block;
}

inline juce::MidiMessage toMidi (const Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

} // namespace ordo::test
