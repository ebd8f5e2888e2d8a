#pragma once

#include "midi/MessageFraming.h"

#include <array>
#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace orlo
{

/** Byte layouts and fixed values of the conversation with a controller's bootloader. */
namespace bootloader
{
    constexpr int smallestImageSize = 512;
    constexpr int imageSizeLimit = 63488; // accepted images are shorter than this
    constexpr int largestImageSize = imageSizeLimit - 1;
    constexpr int bytesPerBlock = 512;
    constexpr int frameSize = 17;
    constexpr int blockSize = frameSize + bytesPerBlock + 1;
    constexpr int pollMilliseconds = 33;
    constexpr int pollsPerWaitPeriod = 180;
    constexpr int waitPeriodsPerBlock = 2;
    constexpr int settleMilliseconds = 50;
    constexpr uint8_t padding = 0xFF; // what erased flash holds: sent past the end of the image

    enum Command : uint8_t
    {
        connectCommand = 0x7F,
        eraseCommand = 0x00,
        writeCommand = 0x01,
        resetCommand = 0x02
    };

    using Frame = std::array<uint8_t, frameSize>;
    using Block = std::array<uint8_t, blockSize>;

    // One protocol byte as a nibble message (note = high nibble, velocity = low nibble), and the
    // lead-in sent before command frames and requests: the same framing as the mapping transmission.
    using ordo::midi::leadInMessage;
    using ordo::midi::nibbleMessage;

    /** A command frame with its checksum in the last byte. */
    Frame commandFrame (uint8_t command, uint8_t parameter);

    /** The erase frame's parameter for this product (the product table's upgrade quirks). */
    uint8_t eraseParameterFor (int productCode);

    Frame connectFrame();
    Frame eraseFrame (int productCode);
    Frame resetFrame();

    /** The number of blocks an image of this size is written in. */
    int blockCountFor (int imageSize);

    /** Block `index` of the image: write header with `counter`, the image bytes (padded), checksum. */
    Block dataBlock (const uint8_t* image, int imageSize, int index, uint8_t counter);

    /** The ID a product's upgrade-mode request carries (the product table's upgrade quirks). */
    int deviceIdFor (int productCode);

    /** The system-exclusive requests that ask a controller to enter its firmware-upgrade mode. */
    juce::MidiMessage longUpgradeRequest (int deviceId);
    juce::MidiMessage shortUpgradeRequest (int deviceId);

    /** The bootloader's replies, set on the input thread and read and cleared by the transfer. */
    struct ReplyFlags
    {
        std::atomic<bool> connectAcknowledged { false };
        std::atomic<bool> eraseAcknowledged { false };
        std::atomic<bool> blockAcknowledged { false };
        std::atomic<bool> resetAcknowledged { false };
        std::atomic<bool> refusalReceived { false };
        // Every block acknowledgement since the flags were cleared: with the next block already
        // on its way when one arrives, a flag cleared per block could miss the next one.
        std::atomic<int> blocksAcknowledged { 0 };
        // Blocks whose last message has gone to the port. An acknowledgement carries no block
        // number, so one that arrives while no block is outstanding (a duplicate, or one before
        // the block is whole) must not count: it would let the next block go early.
        std::atomic<int> blocksSent { 0 };

        void clear();
    };

    /**
        Records what one incoming message says. Only a channel 16 note-on whose note names a
        command is a reply; real-time bytes (clock, active sensing) inside it are skipped, and
        anything else, another program's notes on channel 16 included, is ignored. A block
        acknowledgement counts only while a sent block is unacknowledged (blocksSent).
    */
    void parseReply (const uint8_t* data, int size, ReplyFlags& flags);

    /**
        Whether the message acknowledges a data block, read as parseReply reads it (it counts
        such a message only while a block is outstanding). Looks at the bytes only, so a
        server's real-time thread may ask.
    */
    bool isBlockAcknowledgement (const uint8_t* data, size_t size) noexcept;
} // namespace bootloader

} // namespace orlo
