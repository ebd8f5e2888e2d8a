#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ordo::midi
{

/**
    A queue of whole MIDI messages between exactly one writing and one reading thread, in one
    block of memory taken when it is made. Neither side ever waits, locks or allocates, so
    either may be the server's real-time thread. A message goes in whole or not at all.
*/
class MessageRing
{
public:
    /** Room for this many bytes of messages and their length headers, rounded up to a power of two. */
    explicit MessageRing (size_t capacityBytes);

    /** The largest message that can ever go in. */
    size_t largestMessage() const noexcept { return capacity - headerSize; }

    // Writer side.
    /** Appends the message; false, and nothing written, when it does not fit now. */
    bool write (const uint8_t* data, size_t size) noexcept;
    /** Appends one message made of `head` followed by `data`, as write() does. */
    bool write (const uint8_t* head, size_t headSize, const uint8_t* data, size_t size) noexcept;
    /**
        Appends a message as write() does, but the reader sees it only after publish(): the
        messages staged in between reach the reader together.
    */
    bool stage (const uint8_t* head, size_t headSize, const uint8_t* data, size_t size) noexcept;
    void publish() noexcept;

    // Reader side.
    /** The size of the oldest message, or 0 when the queue is empty. */
    size_t nextSize() const noexcept;
    /** Copies the oldest message to `destination` (room for nextSize() bytes) and removes it. */
    void read (uint8_t* destination) noexcept;
    /** Copies the oldest message from its byte `from` on to `destination` and removes it. */
    void read (uint8_t* destination, size_t from) noexcept;
    /** Copies the first `count` bytes (at most nextSize()) of the oldest message, leaving it queued. */
    void peek (uint8_t* destination, size_t count) const noexcept;
    /** Removes the oldest message unread. */
    void skip() noexcept;

    /** Either side; only a snapshot while the other side works. */
    bool isEmpty() const noexcept { return readPosition.load() == writePosition.load(); }

private:
    using Header = uint32_t;
    static constexpr size_t headerSize = sizeof (Header);
    static_assert (std::atomic<size_t>::is_always_lock_free);

    void copyIn (size_t position, const uint8_t* data, size_t size) noexcept;
    void copyOut (size_t position, uint8_t* destination, size_t size) const noexcept;

    const size_t capacity;
    const size_t mask;
    std::vector<uint8_t> storage;
    // Positions only grow; their difference is what the queue holds.
    std::atomic<size_t> writePosition { 0 };
    std::atomic<size_t> readPosition { 0 };
    size_t stagedPosition = 0; // the writer's: where the next message goes, published or not
};

} // namespace ordo::midi
