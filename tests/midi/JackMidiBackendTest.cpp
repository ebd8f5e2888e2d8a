// The JACK backend over a server of the test's own, with another client as the far end.

#include "midi/jack/JackMidiBackend.h"
#include "support/JackPeer.h"
#include "support/PrivateJackServer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <future>

using namespace ordo;
using Bytes = std::vector<uint8_t>;

namespace
{
/** How long a wait for the server or the peer may take here. */
constexpr int serverWaitMs = 10000;

// Copies the bytes out, so that a recorded message does not depend on the JUCE object it came in.
Bytes bytesOf (const juce::MidiMessage& message)
{
    return Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

// The size counts the F0 and the F7 too, so it must be at least 2. The fill has to be a data byte,
// below 0x80, or the result is no valid sysex.
Bytes sysex (size_t size, uint8_t fill)
{
    Bytes message (size, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

/** Notes numbered in their data bytes, with a system-exclusive message every 1000th. */
std::vector<Bytes> numberedMessages (int count)
{
    std::vector<Bytes> messages;
    for (int i = 0; i < count; ++i)
    {
        // The number is split into two 7-bit halves, because a data byte stops at 0x7F: number 300
        // becomes 9F 02 2C. The numbers start again after 16384 notes, so a longer list has to be
        // compared as a whole and not note by note.
        messages.push_back ({ 0x9F, (uint8_t) ((i >> 7) & 0x7F), (uint8_t) (i & 0x7F) });
        // Note 999 is followed by a sysex filled with 0, note 1999 by one filled with 1, and so
        // on: a count of 5000 gives 5005 messages.
        if (i % 1000 == 999)
            messages.push_back (sysex (600, (uint8_t) ((i / 1000) & 0x7F)));
    }
    return messages;
}

// Keeps what an input port delivers, with the port names and the threads it came on. The callback
// runs on another thread than the test, so the mutex guards every change. The test reads ports and
// threads without the lock, which it may do only once all the messages it waits for are in and the
// peer sends no more.
class Recorder : public midi::MidiInputCallback
{
public:
    void handleIncomingMidiMessage (const juce::String& portName, const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        messages.push_back (bytesOf (message));
        ports.addIfNotAlreadyThere (portName);
        threads.insert (std::this_thread::get_id());
    }

    // Returns a copy made under the lock, so that the caller can compare it at leisure while more
    // messages arrive.
    std::vector<Bytes> received()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return messages;
    }

    std::mutex mutex;
    std::vector<Bytes> messages;
    juce::StringArray ports;
    std::set<std::thread::id> threads;
};

// The colon is part of the prefix, so that a client whose name merely begins with this one does
// not match.
bool hasPortOf (const juce::StringArray& names, const juce::String& client)
{
    for (const auto& name : names)
        if (name.startsWith (client + ":"))
            return true;
    return false;
}
} // namespace

TEST (JackMidiBackend, WithoutAServerEveryListSaysSo)
{
    test::PrivateJackServer::pointAtNoServer();
    midi::JackMidiBackend backend;

    EXPECT_EQ (backend.checkAvailable().getErrorMessage(), "the JACK server is not running");
    EXPECT_EQ (midi::describeUnavailableMidiSystem (backend), "No MIDI system: the JACK server is not running");
    EXPECT_TRUE (backend.getInputNames().isEmpty());
    EXPECT_TRUE (backend.getOutputNames().isEmpty());
    // Opening without a server gives null, not a port that silently carries nothing.
    EXPECT_EQ (backend.openOutput ("Tastrobox 5 Vint:in"), nullptr);
    Recorder recorder;
    EXPECT_EQ (backend.openInput ("Tastrobox 5 Vint:out", recorder), nullptr);
}

TEST (JackMidiBackend, AClientNameTakenAlreadyIsRefusedInWordsThatFollowThePrefix)
{
    test::PrivateJackServer server;
    ASSERT_TRUE (server.isRunning());
    juce::String error;
    auto first = midi::JackClient::open ("Tastrobox 5 Vint", true, {}, error);
    ASSERT_NE (first, nullptr) << error;

    // The first client is still held here, so its name is in use on the server. The second open
    // returns null and leaves the reason in error.
    auto second = midi::JackClient::open ("Tastrobox 5 Vint", true, {}, error);
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (error, "a JACK client named \"Tastrobox 5 Vint\" is running already");
}

TEST (JackMidiBackend, ListsOtherClientsPortsByFullNameAndNeverItsOwn)
{
    test::PrivateJackServer server;
    ASSERT_TRUE (server.isRunning());
    midi::JackMidiBackend backend;
    ASSERT_TRUE (backend.checkAvailable().wasOk()) << backend.checkAvailable().getErrorMessage();

    // Atomic, because the test polls the count while the callback may run on another thread.
    std::atomic<int> changes { 0 };
    backend.setPortListChangedCallback ([&] { ++changes; });
    EXPECT_TRUE (backend.getInputNames().isEmpty());

    auto peer = std::make_unique<test::JackPeer> ("Tastrobox 5 Vint");
    ASSERT_TRUE (peer->isOpen()) << peer->error;
    EXPECT_TRUE (ordo::test::waitUntil ([&] { return changes > 0; }, serverWaitMs));
    // Directions are seen from this side: the peer's "out" is a port to read from, its "in" a port
    // to write to.
    EXPECT_EQ (backend.getInputNames(), juce::StringArray { "Tastrobox 5 Vint:out" });
    EXPECT_EQ (backend.getOutputNames(), juce::StringArray { "Tastrobox 5 Vint:in" });
    EXPECT_EQ (backend.getOutputNameFor ("Tastrobox 5 Vint:out"), "Tastrobox 5 Vint:in");

    Recorder recorder;
    auto out = backend.openOutput ("Tastrobox 5 Vint:in");
    auto in = backend.openInput ("Tastrobox 5 Vint:out", recorder);
    ASSERT_NE (out, nullptr);
    ASSERT_NE (in, nullptr);
    EXPECT_EQ (out->getName(), "Tastrobox 5 Vint:in");
    EXPECT_EQ (in->getName(), "Tastrobox 5 Vint:out");

    // Our ports are on the server for everybody else, but not in our own lists.
    EXPECT_TRUE (hasPortOf (peer->jack().otherClientsMidiPorts (true), "Vint Ordo"));
    // Asked through the peer's client, for which the backend is one of the others. Both values of
    // the flag are tried, since one port of each direction is open.
    EXPECT_TRUE (hasPortOf (peer->jack().otherClientsMidiPorts (false), "Vint Ordo"));
    EXPECT_EQ (backend.getInputNames(), juce::StringArray { "Tastrobox 5 Vint:out" });
    EXPECT_EQ (backend.getOutputNames(), juce::StringArray { "Tastrobox 5 Vint:in" });

    // Nor do they open by name: an output of ours would only talk back to ourselves.
    for (const auto& own : peer->jack().otherClientsMidiPorts (false))
    {
        // The list may name ports of further clients as well, so only those under the backend's
        // own client name are tried.
        if (own.startsWith ("Vint Ordo:"))
        {
            EXPECT_EQ (backend.openOutput (own), nullptr) << own;
        }
    }

    // Closing unregisters them.
    out.reset();
    in.reset();
    // The ports are looked for from the peer's side and polled, since another client may learn of
    // the change a little later.
    EXPECT_TRUE (ordo::test::waitUntil (
        [&]
        {
            return ! hasPortOf (peer->jack().otherClientsMidiPorts (true), "Vint Ordo") &&
                   ! hasPortOf (peer->jack().otherClientsMidiPorts (false), "Vint Ordo");
        },
        serverWaitMs));

    // The peer leaving is a change of the list too.
    const int before = changes;
    // The count was read before the peer goes, so that a notice arriving during the reset is not
    // missed.
    peer.reset();
    EXPECT_TRUE (ordo::test::waitUntil ([&] { return changes > before; }, serverWaitMs));
    EXPECT_TRUE (backend.getInputNames().isEmpty());
    EXPECT_EQ (backend.openOutput ("Tastrobox 5 Vint:in"), nullptr);
}

TEST (JackMidiBackend, EverythingSentArrivesWholeAndInOrderPastFullPeriodsAndQueues)
{
    test::PrivateJackServer server;
    ASSERT_TRUE (server.isRunning());
    midi::JackMidiBackend backend;
    test::JackPeer peer ("Receiver");
    ASSERT_TRUE (peer.isOpen()) << peer.error;

    auto out = backend.openOutput ("Receiver:in");
    ASSERT_NE (out, nullptr);

    // Far more than one period carries and than the send queue holds, so the sender waits.
    const auto expected = numberedMessages (40000);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& m = expected[i];
        // Even entries go out as single messages and odd ones as blocks, so the order must hold
        // across both ways of sending and not just within one of them.
        if (i % 2 == 0)
        {
            out->sendMessageNow (juce::MidiMessage (m.data(), (int) m.size()));
        }
        else
        {
            juce::MidiBuffer block;
            block.addEvent (m.data(), (int) m.size(), 0);
            out->sendBlockOfMessagesNow (block);
        }
    }
    // Closed at once: what was handed over still goes out before the port goes.
    out.reset();

    // The list holds 40040 messages: 40000 notes and 40 sysex messages of 600 bytes. The wait
    // starts after the port is closed, so anything lost in closing shows up as a shortfall here.
    const auto received = peer.waitForMessages (expected.size(), 60000);
    EXPECT_EQ (received.size(), expected.size());
    EXPECT_TRUE (received == expected);
    // A message lost at the receiving peer would look like one lost by the backend; this count
    // tells the two apart.
    EXPECT_EQ (peer.droppedOnReceipt.load(), 0u);
}

TEST (JackMidiBackend, AMessageSentTheMomentAPortOpensIsNotLost)
{
    // The connection reaches the server's graph only at the start of a later period.
    test::PrivateJackServer server;
    ASSERT_TRUE (server.isRunning());
    midi::JackMidiBackend backend;
    test::JackPeer peer ("Receiver");
    ASSERT_TRUE (peer.isOpen()) << peer.error;

    std::vector<Bytes> expected;
    // Each round opens a new port and sends at once, so that the gap between opening and the
    // connection taking effect is met at many different points of a period. The round number is
    // the third byte; it stays below 0x80, as a data byte must.
    for (int i = 0; i < 40; ++i)
    {
        auto out = backend.openOutput ("Receiver:in");
        ASSERT_NE (out, nullptr) << i;
        const Bytes message { 0xF0, 0x1D, (uint8_t) i, 0xF7 };
        out->sendMessageNow (juce::MidiMessage (message.data(), (int) message.size()));
        expected.push_back (message);
        // Each closed before the next opens, so that the order across ports is known.
        out.reset();
        // expected grows by one each round, so this waits for the message just sent, and a loss is
        // reported with the round it happened in.
        ASSERT_TRUE (ordo::test::waitUntil ([&] { return peer.received().size() >= expected.size(); }, 5000)) << i;
    }
    EXPECT_TRUE (peer.received() == expected);
}

TEST (JackMidiBackend, ReceivedMessagesReachTheCallbackInOrderOnlyWhileStarted)
{
    test::PrivateJackServer server;
    ASSERT_TRUE (server.isRunning());
    midi::JackMidiBackend backend;
    test::JackPeer peer ("Sender");
    ASSERT_TRUE (peer.isOpen()) << peer.error;

    Recorder recorder;
    auto in = backend.openInput ("Sender:out", recorder);
    ASSERT_NE (in, nullptr);
    EXPECT_EQ (in->getName(), "Sender:out");

    // Before start() nothing is delivered.
    ASSERT_TRUE (peer.send ({ 0x90, 0x01, 0x01 }));
    // Read once the message has been accepted. When the peer's send queue is empty and more than
    // three further periods have passed, the message has had time to reach the input, so silence
    // means that it was withheld and not merely late.
    const auto periodsAtSend = peer.periods.load();
    ASSERT_TRUE (ordo::test::waitUntil ([&] { return peer.sendQueueEmpty() && peer.periods > periodsAtSend + 3; },
                                        serverWaitMs));
    EXPECT_TRUE (recorder.received().empty());

    in->start();
    const auto expected = numberedMessages (5000);
    for (const auto& m : expected)
        ASSERT_TRUE (peer.send (m));
    ASSERT_TRUE (ordo::test::waitUntil ([&] { return recorder.received().size() >= expected.size(); }, serverWaitMs));
    // Equality also shows that the message sent before start() was dropped, not kept back and
    // delivered afterwards.
    EXPECT_TRUE (recorder.received() == expected);
    EXPECT_EQ (recorder.ports, juce::StringArray { "Sender:out" });
    // One thread delivered everything, and it was not the test's own: no callback ran inside
    // start() or another call made from here.
    EXPECT_EQ (recorder.threads.size(), 1u);
    EXPECT_EQ (recorder.threads.count (std::this_thread::get_id()), 0u);

    // After stop() returns, nothing more.
    in->stop();
    ASSERT_TRUE (peer.send ({ 0x90, 0x02, 0x02 }));
    const auto periodsAtStop = peer.periods.load();
    ASSERT_TRUE (ordo::test::waitUntil ([&] { return peer.sendQueueEmpty() && peer.periods > periodsAtStop + 3; },
                                        serverWaitMs));
    // The count is unchanged from before stop(), so the 90 02 02 did not come through.
    EXPECT_EQ (recorder.received().size(), expected.size());
}

TEST (JackMidiBackend, AServerThatGoesAwayMidTransferNeverHangsTheSender)
{
    auto server = std::make_unique<test::PrivateJackServer>();
    ASSERT_TRUE (server->isRunning());
    midi::JackMidiBackend backend;
    std::atomic<int> changes { 0 };
    backend.setPortListChangedCallback ([&] { ++changes; });

    auto peer = std::make_unique<test::JackPeer> ("Receiver");
    ASSERT_TRUE (peer->isOpen()) << peer->error;
    auto out = backend.openOutput ("Receiver:in");
    ASSERT_NE (out, nullptr);

    std::atomic<int> sent { 0 };
    // Sends from a thread of its own, so that the server can be killed in the middle and the wait
    // for the sender can be limited. The future from std::async waits in its destructor: a sender
    // that really hangs would still stall the test after the assertion below has failed.
    auto sender = std::async (std::launch::async,
                              [&]
                              {
                                  for (int i = 0; i < 2000000; ++i, ++sent)
                                      out->sendMessageNow (juce::MidiMessage (0x9F, i & 0x7F, 0));
                              });
    // sent rises after each call returns, so more than 20000 means that the sender is well into
    // its loop before the server is killed.
    ASSERT_TRUE (ordo::test::waitUntil ([&] { return sent > 20000; }, serverWaitMs));
    // Taken before the kill, so that the notice of the server's end is counted however early it
    // arrives.
    const int changesBefore = changes;
    server->kill();

    // The sender finishes promptly: its messages go nowhere, but it never waits for a server that is gone.
    ASSERT_EQ (sender.wait_for (std::chrono::seconds (20)), std::future_status::ready);
    // And it is told so: nothing is taken any more, and what was queued never leaves.
    EXPECT_FALSE (out->sendMessageNow (juce::MidiMessage (0x9F, 0x01, 0x00)));
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage (0x9F, 0x02, 0x00), 0);
    EXPECT_FALSE (out->sendBlockOfMessagesNow (block));
    // The result tells whether everything taken has left. With the server dead it must be false,
    // and it must come without waiting for periods that will not run.
    EXPECT_FALSE (out->finishSending());
    EXPECT_TRUE (ordo::test::waitUntil ([&] { return changes > changesBefore; }, serverWaitMs));
    EXPECT_EQ (backend.checkAvailable().getErrorMessage(), "the JACK server is not running");
    EXPECT_TRUE (backend.getOutputNames().isEmpty());
    // Both are closed after their server has died, so closing must not depend on an answer from it
    // either.
    out.reset();
    peer.reset();
}

TEST (JackMidiBackend, WhatAStoppedServerDoesNotCarryIsNeverSeenOffAndThenRefused)
{
    test::PrivateJackServer server;
    ASSERT_TRUE (server.isRunning());
    midi::JackMidiBackend backend;
    test::JackPeer peer ("Receiver");
    ASSERT_TRUE (peer.isOpen()) << peer.error;
    auto out = backend.openOutput ("Receiver:in");
    ASSERT_NE (out, nullptr);

    EXPECT_TRUE (out->sendMessageNow (juce::MidiMessage (0x9F, 0x01, 0x02)));
    // True means that the message has left the port; its receipt at the peer is waited for
    // separately below.
    EXPECT_TRUE (out->finishSending());
    EXPECT_EQ (peer.waitForMessages (1, serverWaitMs), (std::vector<Bytes> { { 0x9F, 0x01, 0x02 } }));

    // A server that runs no period (here stopped; a hung one looks the same) carries nothing.
    server.pause();
    out->sendMessageNow (juce::MidiMessage (0x9F, 0x03, 0x04)); // the stall is not known yet
    const auto started = std::chrono::steady_clock::now();
    // This call finds out that the server has stalled: it gives up after a limit of its own and
    // returns false. From then on the port refuses single messages and blocks alike, as the next
    // sends show.
    EXPECT_FALSE (out->finishSending());
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (20));
    EXPECT_FALSE (out->sendMessageNow (juce::MidiMessage (0x9F, 0x05, 0x06)));
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage (0x9F, 0x07, 0x08), 0);
    EXPECT_FALSE (out->sendBlockOfMessagesNow (block));

    // What it held is dropped, not sent late once the server runs again.
    server.resume();
    // The peer counts periods only while the server runs them, so more than 20 further ones show
    // that it is carrying again. A message still queued would have reached the peer by then.
    const auto periods = peer.periods.load();
    EXPECT_TRUE (ordo::test::waitUntil ([&] { return peer.periods.load() > periods + 20; }, serverWaitMs));
    // Just the message from the start: 9F 03 04 was queued when the server stopped and has been
    // discarded.
    EXPECT_EQ (peer.received().size(), 1u);
    // The refusal lasts: this port takes nothing more even though the server has recovered.
    EXPECT_FALSE (out->sendMessageNow (juce::MidiMessage (0x9F, 0x09, 0x0A)));
    out.reset();
}

TEST (JackMidiBackend, AHeldBlockLeavesInThePeriodItsAnswerArrivesWithNoThreadOfOursInvolved)
{
    test::PrivateJackServer server;
    ASSERT_TRUE (server.isRunning());
    midi::JackMidiBackend backend;
    test::JackPeer peer ("Keyboard");
    ASSERT_TRUE (peer.isOpen()) << peer.error;

    Recorder recorder; // hears the answers, but never lets a block go
    auto in = backend.openInput ("Keyboard:out", recorder);
    auto out = backend.openOutput ("Keyboard:in");
    ASSERT_NE (in, nullptr);
    ASSERT_NE (out, nullptr);
    in->start();
    // Once this has arrived the connection is known to be up, so what follows depends on the hold
    // alone. It also takes index 0 in the peer's list, which the positions checked below count on.
    const Bytes first { 0x90, 0x00, 0x01 };
    out->sendMessageNow (juce::MidiMessage (first.data(), 3));
    ASSERT_EQ (peer.waitForMessages (1).size(), 1u);

    // Accepts 9F 01 xx unless xx is 7F, which stands for a refusal here. Messages of other lengths
    // are tested too, so the size is checked before the bytes are.
    const midi::AnswerTest isAnswer = [] (const uint8_t* data, size_t size)
    { return size >= 3 && data[0] == 0x9F && data[1] == 0x01 && data[2] != 0x7F; };
    // Builds notes that share a tag in their second byte, by which arrived() finds them again. The
    // third byte is the running number modulo 16.
    auto blockOf = [] (int count, uint8_t tag)
    {
        juce::MidiBuffer block;
        for (int i = 0; i < count; ++i)
            block.addEvent (juce::MidiMessage (0x9F, tag, i & 0x0F), 0);
        return block;
    };
    // Gives the positions in the peer's list of the three-byte messages with this tag, so that a
    // check can cover their number as well as their order against other messages.
    auto arrived = [&] (uint8_t tag)
    {
        std::vector<size_t> at;
        const auto received = peer.received();
        for (size_t i = 0; i < received.size(); ++i)
            if (received[i].size() == 3 && received[i][1] == tag)
                at.push_back (i);
        return at;
    };
    // Lets more than six periods go by. That something was not sent can only be seen by giving it
    // time to appear.
    auto someMorePeriods = [&]
    {
        const auto from = peer.periods.load();
        return ordo::test::waitUntil ([&] { return peer.periods > from + 6; }, serverWaitMs);
    };

    // Held: what the peer sends other than the answer does not let it go, and what is sent after
    // the block waits behind it.
    ASSERT_TRUE (out->holdUntilAnswer (blockOf (530, 0x11), *in, isAnswer));
    out->sendMessageNow (juce::MidiMessage (0x9F, 0x12, 0x00));
    ASSERT_TRUE (peer.send ({ 0x9F, 0x01, 0x7F })); // a refusal
    ASSERT_TRUE (peer.send ({ 0x9F, 0x02, 0x00 })); // another acknowledgement
    ASSERT_TRUE (someMorePeriods());
    // Still only the message from the start: neither the block nor the 9F 12 00 behind it has
    // left.
    EXPECT_EQ (peer.received().size(), 1u);

    // The answer: the block, then the message behind it, within a period of the answer leaving.
    ASSERT_TRUE (peer.send ({ 0x9F, 0x01, 0x00 }));
    // The message behind the block leaves last, so once it is there the whole block must be too,
    // and the positions can be read without a further wait.
    ASSERT_TRUE (ordo::test::waitUntil ([&] { return arrived (0x12).size() == 1; }, serverWaitMs));
    // The answer was the last thing the peer sent, so this is the period in which it left.
    const auto answerPeriod = peer.lastSendPeriod.load();
    const auto block = arrived (0x11);
    ASSERT_EQ (block.size(), 530u);
    // Index 0 is the message from the start, so the block takes 1 to 530 and the message behind it
    // 531. Any message that overtook the block would shift these numbers.
    EXPECT_EQ (block.front(), 1u);
    EXPECT_EQ (arrived (0x12).front(), 531u);
    // receivedPeriods() runs parallel to received(), so the same index gives the period in which
    // the block's first message arrived: at most one after the answer left.
    EXPECT_LE (peer.receivedPeriods()[block.front()], answerPeriod + 1);

    // Released by the caller, before any answer.
    ASSERT_TRUE (out->holdUntilAnswer (blockOf (3, 0x21), *in, isAnswer));
    // No answer is sent for this hold, so it is the release that lets the block go.
    out->releaseHeld();
    EXPECT_TRUE (ordo::test::waitUntil ([&] { return arrived (0x21).size() == 3; }, serverWaitMs));

    // Dropped: never sent, and what waited behind it goes.
    ASSERT_TRUE (out->holdUntilAnswer (blockOf (3, 0x31), *in, isAnswer));
    out->sendMessageNow (juce::MidiMessage (0x9F, 0x32, 0x00));
    out->dropHeld();
    EXPECT_TRUE (ordo::test::waitUntil ([&] { return arrived (0x32).size() == 1; }, serverWaitMs));
    // The answer comes after the drop, to show that it cannot bring the discarded block back.
    ASSERT_TRUE (peer.send ({ 0x9F, 0x01, 0x00 }));
    ASSERT_TRUE (someMorePeriods());
    EXPECT_TRUE (arrived (0x31).empty());

    // Closed while held: the port goes at once and the block with it.
    ASSERT_TRUE (out->holdUntilAnswer (blockOf (3, 0x41), *in, isAnswer));
    out.reset();
    EXPECT_TRUE (ordo::test::waitUntil (
        [&] { return ! hasPortOf (peer.jack().otherClientsMidiPorts (true), "Vint Ordo"); }, serverWaitMs));
    EXPECT_TRUE (arrived (0x41).empty());

    // A port of another kind cannot be the one the answer comes in on.
    struct ElsewhereInput : midi::MidiInputPort
    {
        juce::String getName() const override { return "elsewhere"; }
        void start() override {}
        void stop() override {}
    } elsewhere;
    auto another = backend.openOutput ("Keyboard:in");
    ASSERT_NE (another, nullptr);
    // This input has no JACK port behind it, so no answer could ever be seen on it. The call must
    // return false instead of holding a block that nothing would let go.
    EXPECT_FALSE (another->holdUntilAnswer (blockOf (3, 0x51), elsewhere, isAnswer));
}

TEST (JackMidiBackend, TheOutputOfADeviceIsFoundByItsOwnerAndDirection)
{
    struct Case
    {
        const char* input;
        juce::StringArray outputs;
        const char* expected;
    };
    // The partner belongs to the same client, with the direction word swapped: out for in, capture
    // for playback. Where one client carries several devices, as a2j and Midi-Bridge do here, the
    // rest of the name must match as well. Two:out 3 finds nothing, because its client has two
    // inputs and neither ends in 3, while Keys:midi_out falls back on the single input of its
    // client.
    const Case cases[] = {
        { "Tastrobox 5 Vint:out", { "Synth:in", "Tastrobox 5 Vint:in" }, "Tastrobox 5 Vint:in" },
        { "Orlo firmware upgrade:out", { "Orlo firmware upgrade:in" }, "Orlo firmware upgrade:in" },
        { "Keys:midi_out", { "Keys:something" }, "Keys:something" }, // the client's only input
        { "a2j:Tastrobox 5 Vint [20] (capture): Tastrobox 5 Vint MIDI 1",
          { "a2j:Other [24] (playback): Other MIDI 1",
            "a2j:Tastrobox 5 Vint [20] (playback): Tastrobox 5 Vint MIDI 1" },
          "a2j:Tastrobox 5 Vint [20] (playback): Tastrobox 5 Vint MIDI 1" },
        { "Midi-Bridge:Tastrobox 5 Vint 1:(capture_0) Tastrobox 5 Vint MIDI 1",
          { "Midi-Bridge:Tastrobox 5 Vint 1:(playback_0) Tastrobox 5 Vint MIDI 1",
            "Midi-Bridge:Other 2:(playback_0) Other MIDI 1" },
          "Midi-Bridge:Tastrobox 5 Vint 1:(playback_0) Tastrobox 5 Vint MIDI 1" },
        { "Two:out 1", { "Two:in 1", "Two:in 2" }, "Two:in 1" },
        { "Two:out 3", { "Two:in 1", "Two:in 2" }, "" },
        { "Lonely:out", { "Other:in" }, "" },
        { "no colon", { "no colon" }, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (midi::findJackPartnerPort (c.input, c.outputs), juce::String (c.expected)) << c.input;
}
