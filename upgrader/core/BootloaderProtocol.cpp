/*
 * Builds the bytes sent to a controller's bootloader and turns its three-byte replies into flags.
 * Command frames and data blocks start from the same 16-byte header, and each ends in a sum over
 * the bytes before it. Replies run through one decoder, which parseReply uses to update the shared
 * ReplyFlags and isBlockAcknowledgement uses without touching any state. Block acknowledgements
 * are counted against blocksSent, so a sender has to raise that count before the reply can arrive.
 */
#include "upgrader/core/BootloaderProtocol.h"

#include "upgrader/core/ProductTable.h"

#include <algorithm>
#include <optional>

namespace orlo::bootloader
{

static uint8_t sumOf (const uint8_t* bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    return (uint8_t) (sum & 0xFF);
}

static Frame frameWithoutChecksum (uint8_t command, uint8_t parameter)
{
    Frame frame {};
    std::fill (frame.begin(), frame.begin() + 10, (uint8_t) 0x55);
    frame[10] = 0x1D;
    frame[11] = 0x03;
    frame[12] = 0x00;
    frame[13] = 0x49;
    frame[14] = command;
    frame[15] = parameter;
    return frame;
}

Frame commandFrame (uint8_t command, uint8_t parameter)
{
    auto frame = frameWithoutChecksum (command, parameter);
    // The connect frame's first 16 bytes add up to 1082, so its last byte is 1082 & 0xFF = 0x3A.
    frame[16] = sumOf (frame.data(), frameSize - 1);
    return frame;
}

uint8_t eraseParameterFor (int productCode)
{
    return upgradeQuirksFor (productCode).eraseParameter;
}

Frame connectFrame()
{
    return commandFrame (connectCommand, 0x00);
}
Frame eraseFrame (int productCode)
{
    return commandFrame (eraseCommand, eraseParameterFor (productCode));
}
Frame resetFrame()
{
    return commandFrame (resetCommand, 0x00);
}

int blockCountFor (int imageSize)
{
    // Rounds up so that a partial tail gets a block of its own: 512 bytes give 1 block, 513 give
    // 2.
    return imageSize <= 0 ? 0 : (imageSize + bytesPerBlock - 1) / bytesPerBlock;
}

Block dataBlock (const uint8_t* image, int imageSize, int index, uint8_t counter)
{
    Block block;
    block.fill (padding);

    auto header = frameWithoutChecksum (writeCommand, counter); // byte 16 stays 0: the block has its own sum
    std::copy (header.begin(), header.end(), block.begin());

    auto start = (int64_t) index * bytesPerBlock;
    // The last block may be short: with 700 bytes, block 1 starts at 512, takes 188 and keeps 324
    // bytes of padding. An index past the end clamps to 0, so nothing is read beyond the image.
    auto available = std::clamp<int64_t> ((int64_t) imageSize - start, 0, bytesPerBlock);
    if (image != nullptr && available > 0)
        std::copy (image + start, image + start + available, block.begin() + frameSize);

    block[blockSize - 1] = sumOf (block.data(), blockSize - 1);
    return block;
}

int deviceIdFor (int productCode)
{
    return upgradeQuirksFor (productCode).deviceId;
}

// Splits the low 14 bits of the ID, high part first: 300 gives 2 and 44. Higher bits are dropped.
static void idBytes (int deviceId, uint8_t& high, uint8_t& low)
{
    // Kept to seven bits each: a system-exclusive data byte above 0x7F would end the message early.
    high = (uint8_t) ((deviceId >> 7) & 0x7F);
    low = (uint8_t) (deviceId & 0x7F);
}

juce::MidiMessage longUpgradeRequest (int deviceId)
{
    uint8_t h, l;
    idBytes (deviceId, h, l);
    const uint8_t bytes[] = { 0xF0, 0x1D, 0x03, h, l, 0x00, 0x7F, 0x7F, 0xF7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

juce::MidiMessage shortUpgradeRequest (int deviceId)
{
    uint8_t h, l;
    idBytes (deviceId, h, l);
    const uint8_t bytes[] = { 0xF0, 0x1D, 0x03, h, l, 0x55, 0x7F, 0xF7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

void ReplyFlags::clear()
{
    connectAcknowledged = false;
    eraseAcknowledged = false;
    blockAcknowledged = false;
    resetAcknowledged = false;
    refusalReceived = false;
    blocksAcknowledged = 0;
    blocksSent = 0;
}

namespace
{
    struct Reply
    {
        uint8_t note = 0;
        uint8_t velocity = 0;
    };

    bool isCommandCode (uint8_t note) noexcept
    {
        return note == connectCommand || note == eraseCommand || note == writeCommand || note == resetCommand;
    }

    /** The reply a message carries, if it is one: real-time bytes are no part of it. */
    std::optional<Reply> replyIn (const uint8_t* data, size_t size) noexcept
    {
        if (data == nullptr)
            return std::nullopt;

        uint8_t bytes[3] {};
        size_t count = 0;
        // Only the first three bytes below 0xF8 matter: 9F F8 01 00 is read as 9F 01 00.
        for (size_t i = 0; i < size && count < 3; ++i)
            if (data[i] < 0xF8)
                bytes[count++] = data[i];

        if (count < 3 || bytes[0] != 0x9F || ! isCommandCode (bytes[1]))
            return std::nullopt;
        return Reply { bytes[1], bytes[2] };
    }

    void countBlockAcknowledgement (ReplyFlags& flags)
    {
        // A failed exchange reloads the count, so the limit is tested again before each try. With
        // 3 blocks sent and 2 acknowledged, one reply makes it 3 and a duplicate changes nothing.
        auto acknowledged = flags.blocksAcknowledged.load();
        while (acknowledged < flags.blocksSent.load())
            if (flags.blocksAcknowledged.compare_exchange_weak (acknowledged, acknowledged + 1))
            {
                flags.blockAcknowledged = true;
                return;
            }
    }
} // namespace

bool isBlockAcknowledgement (const uint8_t* data, size_t size) noexcept
{
    const auto reply = replyIn (data, size);
    return reply.has_value() && reply->note == writeCommand && reply->velocity != 0x7F;
}

void parseReply (const uint8_t* data, int size, ReplyFlags& flags)
{
    // A negative size would become a huge size_t, so it is read as an empty message.
    const auto reply = replyIn (data, size < 0 ? 0 : (size_t) size);
    if (! reply)
        return;

    // Tested before the note, so a refused command sets no acknowledgement. Which command was
    // refused is not recorded.
    if (reply->velocity == 0x7F)
    {
        flags.refusalReceived = true;
        return;
    }

    switch (reply->note)
    {
        case eraseCommand:
            flags.eraseAcknowledged = true;
            break;
        case writeCommand:
            countBlockAcknowledgement (flags);
            break;
        case resetCommand:
            flags.resetAcknowledged = true;
            break;
        case connectCommand:
            flags.connectAcknowledged = true;
            break;
        default:
            break;
    }
}

} // namespace orlo::bootloader
