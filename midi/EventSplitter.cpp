/*
 * Walks the buffer with one index, and each pass either emits a message or steps over bytes that
 * form none. The length table tells how many data bytes a status needs, and those are checked
 * before the callback runs. Running status lives only within one call, so a buffer that opens with
 * data bytes loses them.
 */
#include "midi/EventSplitter.h"

namespace ordo::midi
{

size_t midiMessageLength (uint8_t status) noexcept
{
    // The mask takes 0xC0 to 0xDF together: 0xD5 & 0xE0 is 0xC0, giving 2, while 0x95 gives 0x80
    // and so 3.
    if (status < 0xF0)
        return (status & 0xE0) == 0xC0 ? 2 : 3; // program change and channel pressure carry one byte
    switch (status)
    {
        case 0xF0:
            return 0;
        case 0xF1:
        case 0xF3:
            return 2;
        case 0xF2:
            return 3;
        default:
            return 1;
    }
}

void forEachMidiMessage (const uint8_t* data, size_t size,
                         const std::function<void (const uint8_t* message, size_t size)>& message)
{
    uint8_t runningStatus = 0;
    size_t i = 0;

    auto dataBytesFollow = [&] (size_t from, size_t count)
    {
        if (from + count > size)
            return false;
        for (size_t k = from; k < from + count; ++k)
            if (data[k] >= 0x80)
                return false;
        return true;
    };

    while (i < size)
    {
        const uint8_t byte = data[i];

        if (byte >= 0xF8)
        {
            // Running status is left untouched, so data bytes after a real-time byte still find
            // their status.
            message (data + i, 1);
            ++i;
            continue;
        }

        if (byte == 0xF0)
        {
            runningStatus = 0;
            size_t end = i + 1;
            while (end < size && data[end] < 0x80)
                ++end;
            if (end < size && data[end] == 0xF7)
            {
                message (data + i, end - i + 1);
                i = end + 1;
            }
            else
            {
                i = end; // no end byte before the next status: the message is incomplete
            }
            continue;
        }

        if (byte >= 0x80)
        {
            const size_t length = midiMessageLength (byte);
            if (byte >= 0xF0)
                runningStatus = 0;
            // A lone 0xF7 has table length 1 and would otherwise pass as a message.
            if (byte == 0xF7 || ! dataBytesFollow (i + 1, length - 1))
            {
                ++i;
                continue;
            }
            message (data + i, length);
            if (byte < 0xF0)
                runningStatus = byte;
            i += length;
            continue;
        }

        // A data byte: the rest of a message under running status, or a stray byte.
        const size_t length = runningStatus != 0 ? midiMessageLength (runningStatus) : 0;
        // Zero is tested first because length - 1 would wrap around.
        if (length == 0 || ! dataBytesFollow (i, length - 1))
        {
            ++i;
            continue;
        }
        // The callback gets a pointer to this local copy, valid only during the call.
        uint8_t whole[3] = { runningStatus, data[i], length == 3 ? data[i + 1] : (uint8_t) 0 };
        message (whole, length);
        // The status was not in the input: in 90 3C 40 3E 40, the second note advances by 2.
        i += length - 1;
    }
}

} // namespace ordo::midi
