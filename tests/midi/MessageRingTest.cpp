/*
 * Exercises a byte ring that queues messages of varying length between one writer and one reader.
 * The tests write or stage messages, ask nextSize() for the length of the oldest one, then read,
 * peek or skip it; a size of 0 means that nothing is ready. Small rings make the positions wrap
 * often, and the last test puts writer and reader on two threads.
 */
#include "midi/MessageRing.h"

#include <gtest/gtest.h>

#include <thread>

using ordo::midi::MessageRing;

TEST (MessageRing, MessagesComeOutWholeInOrderAcrossTheWrap)
{
    MessageRing ring (64); // small, so that the positions wrap many times
    for (int round = 0; round < 200; ++round)
    {
        const std::vector<uint8_t> a { 0x90, (uint8_t) round, 0x40 };
        // Sizes run from 1 to 20 bytes, so the wrap falls at changing places within a message.
        const std::vector<uint8_t> b (1 + round % 20, (uint8_t) round);
        ASSERT_TRUE (ring.write (a.data(), a.size())) << round;
        ASSERT_TRUE (ring.write (b.data(), b.size())) << round;

        std::vector<uint8_t> out (ring.nextSize());
        ASSERT_EQ (out.size(), 3u);
        ring.read (out.data());
        EXPECT_EQ (out, a);
        out.resize (ring.nextSize());
        ring.read (out.data());
        EXPECT_EQ (out, b);
        EXPECT_TRUE (ring.isEmpty());
        EXPECT_EQ (ring.nextSize(), 0u);
    }
}

TEST (MessageRing, AMessageGoesInWholeOrNotAtAll)
{
    MessageRing ring (64);
    // A ring of 64 takes at most 60 bytes in one message, so 61 are refused even when it is empty.
    // A message of no bytes is refused too.
    EXPECT_EQ (ring.largestMessage(), 60u);

    const std::vector<uint8_t> big (60, 0x11);
    const std::vector<uint8_t> tooBig (61, 0x22);
    EXPECT_FALSE (ring.write (tooBig.data(), tooBig.size()));
    EXPECT_FALSE (ring.write (big.data(), 0));
    EXPECT_TRUE (ring.write (big.data(), big.size()));

    const uint8_t note[] = { 0x90, 1, 2 };
    EXPECT_FALSE (ring.write (note, 3)); // full: nothing of it is written
    ring.skip();
    EXPECT_TRUE (ring.isEmpty());
    EXPECT_TRUE (ring.write (note, 3));
}

TEST (MessageRing, AMessageWrittenInTwoPartsIsOneMessageThatCanBeReadPartly)
{
    MessageRing ring (64);
    const uint8_t head[] = { 1, 2, 3, 4 };
    const uint8_t note[] = { 0x90, 60, 100 };
    for (int round = 0; round < 20; ++round) // across the wrap
    {
        ASSERT_TRUE (ring.write (head, sizeof (head), note, sizeof (note))) << round;
        ASSERT_EQ (ring.nextSize(), 7u);

        uint8_t peeked[4] {};
        ring.peek (peeked, sizeof (peeked));
        EXPECT_EQ (std::vector<uint8_t> (peeked, peeked + 4), std::vector<uint8_t> (head, head + 4));
        EXPECT_EQ (ring.nextSize(), 7u); // still queued

        uint8_t rest[3] {};
        // The second argument leaves out the first 4 bytes, so rest receives only the 3 of the
        // note, yet the whole message is consumed.
        ring.read (rest, sizeof (head));
        EXPECT_EQ (std::vector<uint8_t> (rest, rest + 3), std::vector<uint8_t> (note, note + 3));
        EXPECT_TRUE (ring.isEmpty());
    }

    // The parts together must fit, as one message does.
    const std::vector<uint8_t> body (57, 0x11);
    // 4 + 57 = 61 bytes, one over the limit of 60; with 56 the two parts fit exactly.
    EXPECT_FALSE (ring.write (head, sizeof (head), body.data(), body.size()));
    EXPECT_TRUE (ring.write (head, sizeof (head), body.data(), body.size() - 1));
}

TEST (MessageRing, StagedMessagesReachTheReaderTogetherWhenPublished)
{
    MessageRing ring (64);
    const uint8_t note[] = { 0x90, 60, 100 };
    for (int round = 0; round < 20; ++round) // across the wrap
    {
        // A null first part of size 0 stages the note alone.
        ASSERT_TRUE (ring.stage (nullptr, 0, note, sizeof (note))) << round;
        ASSERT_TRUE (ring.stage (nullptr, 0, note, 2)) << round;
        EXPECT_TRUE (ring.isEmpty());
        EXPECT_EQ (ring.nextSize(), 0u);

        ring.publish();
        EXPECT_EQ (ring.nextSize(), 3u);
        ring.skip();
        EXPECT_EQ (ring.nextSize(), 2u);
        ring.skip();
        EXPECT_TRUE (ring.isEmpty());
    }

    // Staged bytes take room before they are published.
    const std::vector<uint8_t> big (40, 0x11);
    ASSERT_TRUE (ring.stage (nullptr, 0, big.data(), big.size()));
    // 40 of the 64 bytes are already staged, so another 40 do not fit, although the reader has
    // nothing to read yet.
    EXPECT_FALSE (ring.write (big.data(), big.size()));
}

TEST (MessageRing, OneWriterAndOneReaderThreadLoseNothing)
{
    MessageRing ring (256);
    constexpr int count = 200000;

    std::thread writer (
        [&]
        {
            for (int i = 0; i < count; ++i)
            {
                // Sizes from 1 to 9 bytes, every byte telling where it belongs.
                std::vector<uint8_t> message (1 + (size_t) (i % 9), (uint8_t) i);
                // False means that the ring is full and took nothing, so the same message can be
                // tried again unchanged.
                while (! ring.write (message.data(), message.size()))
                    std::this_thread::yield();
            }
        });

    int received = 0;
    bool inOrder = true;
    std::vector<uint8_t> buffer (64);
    while (received < count)
    {
        const size_t size = ring.nextSize();
        if (size == 0)
        {
            std::this_thread::yield();
            continue;
        }
        ring.read (buffer.data());
        // Size and fill both follow from the running number: message 300 must be 4 bytes of 0x2C,
        // since 300 % 9 is 3 and 300 modulo 256 is 44.
        inOrder = inOrder && size == 1 + (size_t) (received % 9) && buffer[0] == (uint8_t) received &&
                  buffer[size - 1] == (uint8_t) received;
        ++received;
    }
    writer.join();
    EXPECT_TRUE (inOrder);
    EXPECT_TRUE (ring.isEmpty());
}
