#pragma once

#include "simulator/WireMessages.h"

#include <vector>

namespace ordo::simulator
{

/** One command frame (17 bytes) or one data block (530 bytes) as the bootloader received it. */
struct BootloaderUnit
{
    static constexpr int frameSize = 17;
    static constexpr int blockSize = 530;
    static constexpr int imageBytesPerBlock = 512;
    static constexpr juce::uint8 writeCommand = 0x01;

    std::vector<juce::uint8> bytes;
    bool corrupt = false; // a nibble out of range was received inside it

    bool isBlock() const { return bytes.size() == (size_t) blockSize; }
    juce::uint8 command() const { return bytes[14]; }
    juce::uint8 parameter() const { return bytes[15]; }
    bool hasValidHeader() const;
    bool hasValidChecksum() const;
};

/**
    Splits the bootloader's input into frames and blocks. A lead-in starts a new frame; a frame
    whose command is the write command continues as a data block. Messages that are neither
    lead-ins nor nibble messages are ignored.
*/
class BootloaderFrameDecoder
{
public:
    struct Result
    {
        bool unitComplete = false;
        BootloaderUnit unit;
        int abandonedBytes = 0; // bytes of an unfinished unit a lead-in cut off
    };

    Result feed (RawMessage message);

private:
    BootloaderUnit pending;
};

} // namespace ordo::simulator
