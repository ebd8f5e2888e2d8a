// The JACK backend's process callback, which runs on the server's real-time thread, over a
// server of the test's own: it must neither allocate nor take a lock, whatever it carries, on any
// server: not even one inside a JACK function it calls.

#include "midi/jack/JackMidiBackend.h"
#include "support/JackPeer.h"
#include "support/PrivateJackServer.h"
#include "support/RealtimeRules.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

using namespace ordo;
using Bytes = std::vector<uint8_t>;

namespace
{
class Counter : public midi::MidiInputCallback
{
public:
    void handleIncomingMidiMessage (const juce::String&, const juce::MidiMessage&) override { ++messages; }
    std::atomic<size_t> messages { 0 };
};

/** How long a wait for the server or the peer may take here. */
constexpr int realtimeWaitMs = 20000;
} // namespace

TEST (JackMidiBackend, TheProcessCallbackNeitherAllocatesNorTakesALockWhileItCarriesMessages)
{
    test::PrivateJackServer server;
    ASSERT_TRUE (server.isRunning());
    test::RealtimeRules rules ("Realtime Watched");
    midi::JackMidiBackend backend ("Realtime Watched");
    test::JackPeer peer ("Keyboard");
    ASSERT_TRUE (peer.isOpen()) << peer.error;

    Counter counter;
    auto in = backend.openInput ("Keyboard:out", counter);
    auto out = backend.openOutput ("Keyboard:in");
    ASSERT_NE (in, nullptr);
    ASSERT_NE (out, nullptr);
    in->start();

    // Both ways at once, past full periods and queues: messages, blocks, and a block held
    // until its answer arrives, so that every path of the callback runs.
    constexpr int count = 6000;
    for (int i = 0; i < count; ++i)
    {
        const Bytes note { 0x90, (uint8_t) ((i >> 7) & 0x7F), (uint8_t) (i & 0x7F) };
        ASSERT_TRUE (ordo::test::waitUntil ([&] { return peer.send (note); }, realtimeWaitMs));
        out->sendMessageNow (juce::MidiMessage (note.data(), 3));
        if (i % 500 == 0)
        {
            juce::MidiBuffer block;
            Bytes sysex (300, (uint8_t) (i & 0x7F));
            sysex.front() = 0xF0;
            sysex.back() = 0xF7;
            block.addEvent (sysex.data(), (int) sysex.size(), 0);
            block.addEvent (note.data(), 3, 0);
            out->sendBlockOfMessagesNow (block);
        }
    }

    juce::MidiBuffer held;
    held.addEvent (juce::MidiMessage (0x9E, 0x01, 0x01), 0);
    const midi::AnswerTest isAnswer = [] (const uint8_t* data, size_t size)
    { return size >= 3 && data[0] == 0x9F && data[1] == 0x02; };
    ASSERT_TRUE (out->holdUntilAnswer (held, *in, isAnswer));
    ASSERT_TRUE (peer.send ({ 0x9F, 0x02, 0x00 }));

    constexpr size_t expectedOut = count + 2 * (count / 500) + 1;
    EXPECT_TRUE (ordo::test::waitUntil ([&] { return peer.received().size() >= expectedOut; }, realtimeWaitMs));
    EXPECT_TRUE (ordo::test::waitUntil ([&] { return counter.messages.load() >= (size_t) count + 1; }, realtimeWaitMs));

    EXPECT_GT (rules.callbacks(), 0u);
    EXPECT_EQ (rules.allocations(), 0u);
    EXPECT_EQ (rules.locks(), 0u);
    // Nor one inside a JACK function it calls: PipeWire's library locks in some (jack_port_connected).
    EXPECT_EQ (rules.locksInsideTheJackLibrary(), 0u);

    // Closing ports runs the callback through their last periods as well.
    out.reset();
    in.reset();
    EXPECT_EQ (rules.allocations(), 0u);
    EXPECT_EQ (rules.locks(), 0u);
    EXPECT_EQ (rules.locksInsideTheJackLibrary(), 0u);
}
