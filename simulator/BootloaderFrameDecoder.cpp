/*
 * Rebuilds the bootloader's bytes from nibble messages, one byte per message, and hands over a
 * unit when its length is reached. The decoder judges only length and command; whoever receives
 * the unit asks it about its header, checksum and corrupt flag.
 */
#include "simulator/BootloaderFrameDecoder.h"

namespace ordo::simulator
{

bool BootloaderUnit::hasValidHeader() const
{
    static const juce::uint8 tail[] = { 0x1D, 0x03, 0x00, 0x49 };
    if (bytes.size() < (size_t) frameSize)
        return false;
    for (int i = 0; i < 10; ++i)
        if (bytes[(size_t) i] != 0x55)
            return false;
    for (int i = 0; i < 4; ++i)
        if (bytes[(size_t) (10 + i)] != tail[i])
            return false;
    return true;
}

bool BootloaderUnit::hasValidChecksum() const
{
    if (bytes.size() != (size_t) frameSize && bytes.size() != (size_t) blockSize)
        return false;
    // A block's header carries 0 where a frame has its checksum; the block's own sum covers it.
    if (isBlock() && bytes[16] != 0x00)
        return false;
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        sum += bytes[i];
    // The last byte must equal the low eight bits of the sum of the others. A valid header with
    // command 0x02 and parameter 0x00 sums to 0x3BD, so the checksum is 0xBD.
    return (sum & 0xFF) == bytes.back();
}

BootloaderFrameDecoder::Result BootloaderFrameDecoder::feed (RawMessage message)
{
    Result result;
    if (message.isLeadIn())
    {
        result.abandonedBytes = (int) pending.bytes.size();
        pending = {};
        return result;
    }
    if (! message.isNibble())
        return result;

    auto value = message.nibbleValue();
    if (! value)
        pending.corrupt = true;
    // An out-of-range nibble still takes its place, so that the rest of the unit stays aligned.
    pending.bytes.push_back (value.value_or ((juce::uint8) (((message[1] & 0x0F) << 4) | (message[2] & 0x0F))));

    auto size = pending.bytes.size();
    // The size is tested first because command() reads byte 14, which does not exist earlier. A
    // write frame is not complete at 17 bytes and keeps growing to 530.
    bool frameDone = size == (size_t) BootloaderUnit::frameSize && pending.command() != BootloaderUnit::writeCommand;
    bool blockDone = size == (size_t) BootloaderUnit::blockSize;
    if (frameDone || blockDone)
    {
        result.unitComplete = true;
        result.unit = std::move (pending);
        pending = {};
    }
    return result;
}

} // namespace ordo::simulator
