/*
 * Stores each message as a length header followed by its bytes in a circular block, where either
 * part may run past the end and continue at the front. The writer fills bytes from stagedPosition
 * on, and publish() shows them to the reader through writePosition. The reader copies bytes out
 * and then moves readPosition, which gives the room back. Each side's release store of its
 * position pairs with the other side's acquire load, so bytes are complete before they are read
 * and read before they are overwritten.
 */
#include "midi/MessageRing.h"

#include <algorithm>
#include <cstring>

namespace ordo::midi
{

namespace
{
    size_t powerOfTwoAtLeast (size_t size)
    {
        // A power of two lets `mask` replace a modulo: 100 bytes asked for give 128, and anything
        // below 64 gives 64.
        size_t result = 64;
        while (result < size)
            result <<= 1;
        return result;
    }
} // namespace

MessageRing::MessageRing (size_t capacityBytes)
    : capacity (powerOfTwoAtLeast (capacityBytes))
    , mask (capacity - 1)
    , storage (capacity)
{
}

void MessageRing::copyIn (size_t position, const uint8_t* data, size_t size) noexcept
{
    // The shorter write() passes a null head of size 0, and memcpy must not be given a null
    // pointer.
    if (size == 0)
        return;
    const size_t start = position & mask;
    // With a capacity of 64, 4 bytes at position 126 start at 62: two go there and two at the
    // front.
    const size_t first = std::min (size, capacity - start);
    std::memcpy (storage.data() + start, data, first);
    std::memcpy (storage.data(), data + first, size - first);
}

void MessageRing::copyOut (size_t position, uint8_t* destination, size_t size) const noexcept
{
    if (size == 0)
        return;
    const size_t start = position & mask;
    const size_t first = std::min (size, capacity - start);
    std::memcpy (destination, storage.data() + start, first);
    std::memcpy (destination + first, storage.data(), size - first);
}

bool MessageRing::write (const uint8_t* data, size_t size) noexcept
{
    return write (nullptr, 0, data, size);
}

bool MessageRing::write (const uint8_t* head, size_t headSize, const uint8_t* data, size_t size) noexcept
{
    if (! stage (head, headSize, data, size))
        return false;
    // Also reveals whatever was staged earlier.
    publish();
    return true;
}

bool MessageRing::stage (const uint8_t* head, size_t headSize, const uint8_t* data, size_t size) noexcept
{
    const size_t total = headSize + size;
    // An empty message is refused because a size of 0 means an empty queue to nextSize().
    if (total == 0 || total > largestMessage())
        return false;

    const size_t writeAt = stagedPosition;
    // Counts bytes staged but not yet published as well; the unsigned difference stays right even
    // if the positions wrap.
    const size_t used = writeAt - readPosition.load (std::memory_order_acquire);
    if (capacity - used < headerSize + total)
        return false;

    const auto header = (Header) total;
    copyIn (writeAt, reinterpret_cast<const uint8_t*> (&header), headerSize);
    copyIn (writeAt + headerSize, head, headSize);
    copyIn (writeAt + headerSize + headSize, data, size);
    stagedPosition = writeAt + headerSize + total;
    return true;
}

void MessageRing::publish() noexcept
{
    // The reader sees the new position only after the bytes are in place.
    writePosition.store (stagedPosition, std::memory_order_release);
}

size_t MessageRing::nextSize() const noexcept
{
    const size_t readAt = readPosition.load (std::memory_order_relaxed);
    if (writePosition.load (std::memory_order_acquire) == readAt)
        return 0;

    Header header = 0;
    copyOut (readAt, reinterpret_cast<uint8_t*> (&header), headerSize);
    return header;
}

void MessageRing::read (uint8_t* destination) noexcept
{
    read (destination, 0);
}

void MessageRing::peek (uint8_t* destination, size_t count) const noexcept
{
    const size_t size = nextSize();
    copyOut (readPosition.load (std::memory_order_relaxed) + headerSize, destination, std::min (count, size));
}

void MessageRing::read (uint8_t* destination, size_t from) noexcept
{
    const size_t size = nextSize();
    if (size == 0)
        return;

    const size_t readAt = readPosition.load (std::memory_order_relaxed);
    // A `from` at or past the end copies nothing, yet the message is still removed.
    if (from < size)
        copyOut (readAt + headerSize + from, destination, size - from);
    // The writer may reuse the bytes only once they have been copied out.
    readPosition.store (readAt + headerSize + size, std::memory_order_release);
}

void MessageRing::skip() noexcept
{
    const size_t size = nextSize();
    if (size == 0)
        return;
    readPosition.store (readPosition.load (std::memory_order_relaxed) + headerSize + size, std::memory_order_release);
}

} // namespace ordo::midi
