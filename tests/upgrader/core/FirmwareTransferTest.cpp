/*
 * Runs whole firmware writes through MidiInputHandler against a scripted bootloader. The handler
 * sends to the FakePortLayer, the ScriptedBootloader gathers the messages into frames and blocks
 * and asks its script for each answer, and the reply comes back through the layer's callback into
 * the flags the transfer waits on. Ports must be open and an image loaded before upgradeFirmware;
 * TransferRig does both. Each test then changes one part, such as the script, the number of
 * messages a port takes or the hook after a poll, and checks the resulting text, the polls spent
 * and that no flag stays set.
 */
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiInputHandler.h"
#include "upgrader/core/ScriptedBootloader.h"

#include <gtest/gtest.h>

using namespace orlo;
using namespace upgrader_test;
using orlo::bootloader::blockCountFor;

namespace
{
const juce::String bootloaderPortName = "Orlo firmware upgrade";

/** A handler on the scripted bootloader with an image file of a given size. */
struct TransferRig
{
    // The order of the members matters: layer, clock and owner are built before the handler that
    // is given them, and as members are destroyed in reverse, the handler goes while they still
    // exist.
    FakePortLayer layer;
    ScriptedBootloader device { layer };
    CountingClock clock;
    RecordingOwner owner;
    juce::TemporaryFile file { ".bin" };
    std::vector<uint8_t> image;
    std::unique_ptr<MidiInputHandler> handler;

    // The default index 10 gives the paced transfer; tests pass 6 or 0 for the one without pauses.
    explicit TransferRig (int imageSize, int windowsIndex = 10)
    {
        // A keyboard stands beside the bootloader in both lists, so the ports have to be chosen by
        // name.
        layer.inputs = layer.outputs = { "Tastrobox 5 Vint", bootloaderPortName };

        image.resize ((size_t) imageSize);
        // The low byte of i * 31 repeats every 256 bytes. Mixing in i >> 8 makes each 256-byte
        // page different, so a block written twice or in the wrong place fails the comparison.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = (uint8_t) ((i * 31) ^ (i >> 8));
        file.getFile().replaceWithData (image.data(), image.size());

        handler = std::make_unique<MidiInputHandler> (owner, layer, windowsIndex, clock);
        handler->openDevices (bootloaderPortName);
        handler->loadFirmwareFile (file.getFile());

        // Acknowledges everything unless a test changes the script.
        device.script = [] (const Received&, int) { return std::optional<uint8_t> (0); };
    }

    // Holds after every upgrade, failed ones included: an acknowledgement left behind could be
    // taken for the answer to a later run's frame.
    bool flagsClear() const
    {
        auto& f = handler->replyFlags();
        return ! (f.connectAcknowledged || f.eraseAcknowledged || f.blockAcknowledged || f.resetAcknowledged ||
                  f.refusalReceived);
    }
};

TEST (FirmwareTransfer, WritesTheImageAndReportsEachPhase)
{
    TransferRig rig (1000);
    auto result = rig.handler->upgradeFirmware();
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    // The total is the 1000 image bytes plus one step each for connect, erase and reset. During
    // the installation the value is the number of block bytes written, so it jumps from 2 to 512
    // and ends at 1024, above the total, because the last block is filled up.
    EXPECT_EQ (rig.owner.calls,
               (std::vector<juce::String> { "progress 0/1003", "Connecting...", "progress 1/1003", "Erasing...",
                                            "progress 2/1003", "Installing...", "progress 512/1003",
                                            "progress 1024/1003", "Resetting..." }));
    // The fraction is not clamped: 1024 of 1003 gives about 1.004.
    EXPECT_DOUBLE_EQ (upgradeProgressFraction (1024, 1003), 0.8 + 0.2 * 1024.0 / 1003.0);

    // Connect, erase, blocks 0 and 1, reset. Byte 14 holds the command; byte 15 holds the erase
    // parameter or the block counter.
    ASSERT_EQ (rig.device.received.size(), 5u);
    EXPECT_EQ (rig.device.received[0].bytes[14], 0x7F);
    EXPECT_EQ (rig.device.received[1].bytes[14], 0x00);
    EXPECT_EQ (rig.device.received[1].bytes[15], 0x70);
    EXPECT_EQ (rig.device.received[2].bytes[15], 0x00);
    EXPECT_EQ (rig.device.received[3].bytes[15], 0x01);
    EXPECT_EQ (rig.device.received[4].bytes[14], 0x02);

    // Two blocks of 512 bytes arrive for 1000 bytes of image, and the last 24 are filler.
    ASSERT_EQ (rig.device.writtenImage.size(), 1024u);
    EXPECT_TRUE (std::equal (rig.image.begin(), rig.image.end(), rig.device.writtenImage.begin()));
    EXPECT_TRUE (std::all_of (rig.device.writtenImage.begin() + 1000, rig.device.writtenImage.end(),
                              [] (uint8_t b) { return b == 0xFF; }));

    // Three lead-ins, three frames, two blocks; a 1 ms pause after every second message.
    const int messages = 3 + 3 * 17 + 2 * 530;
    // 3 + 51 + 1060 makes 1114 messages, hence 557 pauses.
    EXPECT_EQ (rig.device.messagesSent, messages);
    EXPECT_EQ (rig.clock.sleeps1ms, messages / 2);
    EXPECT_EQ (rig.clock.polls, 0); // every reply was there before the first poll
    EXPECT_TRUE (rig.flagsClear());

    // The image stays loaded: it can be written again.
    EXPECT_TRUE (rig.handler->upgradeFirmware().wasOk());
    // The device appends to what it was sent before, so the second run doubles the size.
    EXPECT_EQ (rig.device.writtenImage.size(), 2048u);

    // Older systems get no pauses.
    TransferRig older (1000, 6);
    EXPECT_TRUE (older.handler->upgradeFirmware().wasOk());
    EXPECT_EQ (older.clock.sleeps1ms, 0);
}

TEST (FirmwareTransfer, SizeAndDeviceChecksComeBeforeAnythingIsSent)
{
    struct Case
    {
        int size;
        bool ok;
    };
    // Accepted sizes run from 512 to 63487 bytes, both ends included. The cases sit on either side
    // of each limit.
    for (auto c : { Case { 511, false }, { 63488, false }, { 0, false }, { 512, true }, { 63487, true } })
    {
        TransferRig rig (c.size, 0);
        auto result = rig.handler->upgradeFirmware();
        EXPECT_EQ (result.wasOk(), c.ok) << c.size << " " << result.getErrorMessage();
        if (! c.ok)
        {
            EXPECT_EQ (result.getErrorMessage(), transferTexts::wrongFile) << c.size;
            EXPECT_EQ (rig.device.messagesSent, 0) << c.size;
            // A refused size is reported before the first progress call, so the owner never sees a
            // transfer begin.
            EXPECT_TRUE (rig.owner.calls.empty()) << c.size;
        }
        else
        {
            // For 63487 bytes these are 124 blocks and 127 entries in all. Entry 125, after
            // connect, erase and the 124 blocks, is the last block with counter 123.
            EXPECT_EQ (rig.device.writtenImage.size(), (size_t) blockCountFor (c.size) * 512) << c.size;
            EXPECT_EQ (rig.device.received.size(), (size_t) blockCountFor (c.size) + 3) << c.size;
            EXPECT_EQ (rig.device.received[(size_t) blockCountFor (c.size) + 1].bytes[15],
                       (uint8_t) (blockCountFor (c.size) - 1));
        }
    }

    TransferRig outputOnly (1000);
    // The rig has already opened both ports, so the lists are changed and the ports opened anew.
    // An output without its input does not count as open.
    outputOnly.layer.inputs = { "Tastrobox 5 Vint" };
    outputOnly.handler->openDevices (bootloaderPortName);
    EXPECT_FALSE (outputOnly.handler->areDevicesOpen());
    EXPECT_EQ (outputOnly.handler->upgradeFirmware().getErrorMessage(), transferTexts::noInput);

    TransferRig inputOnly (1000);
    inputOnly.layer.outputs = { "Tastrobox 5 Vint" };
    inputOnly.handler->openDevices (bootloaderPortName);
    EXPECT_EQ (inputOnly.handler->upgradeFirmware().getErrorMessage(), transferTexts::noOutput);
    EXPECT_EQ (inputOnly.device.messagesSent, 0);
}

/** Replies for one kind of frame or block: none, a refusal, or an acknowledgement after some polls. */
struct FailureCase
{
    const char* name;
    uint8_t silentCommand; // frames of this command get no immediate reply
    int silentBlock;       // or this block (-1: none)
    int ackAfterPolls;     // the missing acknowledgement comes after this many polls (0: never)
    bool refuseFirst;      // the bootloader refuses before it acknowledges
    bool resetSilent;      // the reset frame gets no reply either
    const char* expected;  // nullptr: success
    // Counted over the whole run; a reply that arrives during sending costs no poll.
    int expectedPolls;
};

// A wait for connect, erase or reset lasts 180 polls. A block gets two such periods, so its
// acknowledgement may come as late as poll 360.
TEST (FirmwareTransfer, MissingRefusedAndLateReplies)
{
    // 0xEE matches none of the commands sent here, so in those rows only the block named by
    // silentBlock goes unanswered.
    const FailureCase cases[] = {
        { "no connect ack", 0x7F, -1, 0, false, false, transferTexts::noConnect, 180 },
        { "no erase ack", 0x00, -1, 0, false, false, transferTexts::noErase, 180 },
        { "no ack for block 1", 0xEE, 1, 0, false, false, transferTexts::noWrite, 360 },
        { "block ack in the second period", 0xEE, 1, 200, false, false, nullptr, 200 },
        { "block ack at the last poll", 0xEE, 0, 360, false, false, nullptr, 360 },
        { "no reset ack", 0x02, -1, 0, false, true, transferTexts::powerCycle, 180 },
        { "reset refused", 0x02, -1, 0, true, true, transferTexts::refused, 1 },
        // A refusal while the erase is awaited does not end that wait; at the reset it ends after
        // one poll, with the refusal's text.
        { "erase refused, then acknowledged", 0x00, -1, 3, true, true, transferTexts::refused, 3 + 1 },
        { "connect ack too late", 0x7F, -1, 181, false, false, transferTexts::noConnect, 180 },
    };

    for (auto& c : cases)
    {
        TransferRig rig (1000);
        bool waiting = false;
        uint8_t waitingNote = 0;

        // The returned value is the second data byte of the reply: 0 acknowledges, 0x7F refuses,
        // and nullopt sends nothing.
        rig.device.script = [&] (const Received& r, int block) -> std::optional<uint8_t>
        {
            // Blocks are told apart by their number and frames by their command, so a row silences
            // one or the other.
            const bool silent = r.kind == Received::block ? block == c.silentBlock : r.bytes[14] == c.silentCommand;
            if (r.kind == Received::command && r.bytes[14] == 0x02 && c.resetSilent && ! silent)
                return std::nullopt;
            if (! silent)
                return 0;
            // Noted here and answered later from afterPoll. For a block, byte 14 is the write
            // command, which is also the note of its acknowledgement.
            waiting = c.ackAfterPolls > 0;
            waitingNote = r.bytes[14];
            if (c.refuseFirst)
                return 0x7F;
            return std::nullopt;
        };

        int pollsAtSilence = -1;
        rig.clock.afterPoll = [&] (int polls)
        {
            // Earlier replies cost no polls, so the first poll belongs to the missing reply. With
            // 3 polls to wait, the acknowledgement goes out at the end of poll 3.
            if (pollsAtSilence < 0)
                pollsAtSilence = polls - 1;
            if (waiting && polls - pollsAtSilence == c.ackAfterPolls)
            {
                // Cleared first, so that the late acknowledgement is sent once.
                waiting = false;
                rig.layer.reply (waitingNote, 0);
            }
        };

        auto result = rig.handler->upgradeFirmware();
        if (c.expected == nullptr)
        {
            EXPECT_TRUE (result.wasOk()) << c.name << ": " << result.getErrorMessage();
            EXPECT_EQ (rig.device.writtenImage.size(), 1024u) << c.name;
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), c.expected) << c.name;
        }
        // For the refused erase these are 3 polls until its acknowledgement and 1 at the silent
        // reset, where the pending refusal ends the wait.
        EXPECT_EQ (rig.clock.polls, c.expectedPolls) << c.name;
        EXPECT_TRUE (rig.flagsClear()) << c.name;
    }
}

TEST (FirmwareTransfer, APortThatStopsTakingMessagesFailsThePhaseAtOnce)
{
    struct Case
    {
        const char* name;
        int windowsIndex; // 10: paced, each block sent by the transfer; 6: the next block goes through the relay
        int takenBeforeRefusing;
        const char* expected;
    };
    // A 1000-byte image: lead-in and connect frame (18 messages), the same for the erase (36),
    // two blocks of 530 (1096), then lead-in and reset frame.
    const Case cases[] = {
        { "refused from the start", 10, 0, transferTexts::noConnect },
        { "refused inside the connect frame", 10, 9, transferTexts::noConnect },
        { "refused at the erase's lead-in", 10, 18, transferTexts::noErase },
        { "refused inside block 0", 10, 36 + 100, transferTexts::noWrite },
        { "refused inside block 1, paced", 10, 36 + 530 + 1, transferTexts::noWrite },
        { "refused inside block 1, relayed", 6, 36 + 530 + 1, transferTexts::noWrite },
        { "refused at the reset", 10, 36 + 2 * 530, transferTexts::powerCycle },
    };

    for (const auto& c : cases)
    {
        TransferRig rig (1000, c.windowsIndex);
        // The limit counts messages from the start of the transfer. 36 + 530 + 1 lets the first
        // message of block 1 through and refuses its second.
        rig.layer.takenBeforeRefusing = c.takenBeforeRefusing;
        EXPECT_EQ (rig.handler->upgradeFirmware().getErrorMessage(), c.expected) << c.name;
        // What was refused is never answered: no wait period is spent on it.
        EXPECT_EQ (rig.clock.polls, 0) << c.name;
        EXPECT_TRUE (rig.flagsClear()) << c.name;
    }
}

// Opening, closing and reopening ports, and when the product code is read.
TEST (FirmwareTransfer, DevicesOpenCloseAndImageLoads)
{
    TransferRig rig (1000);
    EXPECT_TRUE (rig.handler->areDevicesOpen());
    EXPECT_EQ (rig.handler->getProductCode(), 143);
    EXPECT_EQ (rig.layer.openOutputs, 1);

    rig.handler->closeDevices();
    EXPECT_FALSE (rig.handler->areDevicesOpen());
    EXPECT_EQ (rig.layer.openOutputs, 0);
    // The input is detached as well, so no message can reach a handler whose devices are closed.
    EXPECT_EQ (rig.layer.callback, nullptr);

    // An output opened alone stays open through closeDevices, and the next open replaces it.
    rig.layer.inputs = { "Tastrobox 5 Vint" };
    rig.handler->openDevices (bootloaderPortName);
    rig.handler->closeDevices();
    EXPECT_EQ (rig.layer.openOutputs, 1);
    rig.layer.inputs = rig.layer.outputs;
    rig.handler->openDevices (bootloaderPortName);
    // Still one open output: the earlier one was closed, not kept beside the new one.
    EXPECT_EQ (rig.layer.openOutputs, 1);
    EXPECT_TRUE (rig.handler->areDevicesOpen());

    // Names are compared whole and with their letter case.
    rig.handler->openDevices ("orlo firmware upgrade");
    // A name that matches nothing also closes what was open before.
    EXPECT_FALSE (rig.handler->areDevicesOpen());
    rig.handler->openDevices ("Orlo firmware");
    EXPECT_FALSE (rig.handler->areDevicesOpen());

    // The code is copied once, when the handler is made.
    rig.owner.code = 94;
    EXPECT_EQ (rig.handler->getProductCode(), 143);
}
} // namespace

namespace
{
// Pauses are decided by the system type alone. A plain Windows type without a version is not
// paced, and neither is any other system here.
TEST (FirmwareTransfer, OnlyWindows10AndLaterArePaced)
{
    using OS = juce::SystemStats;
    struct Case
    {
        int type;
        bool paced;
    };
    const Case cases[] = {
        { OS::Win2000, false },    { OS::WinXP, false },      { OS::WinVista, false }, { OS::Windows7, false },
        { OS::Windows8_0, false }, { OS::Windows8_1, false }, { OS::Windows10, true }, { OS::Windows11, true },
        { OS::Windows, false },    { OS::Linux, false },      { OS::MacOSX, false },   { OS::MacOSX_10_15, false },
        { OS::MacOS_13, false },   { OS::Android, false },    { OS::iOS, false },      { OS::WASM, false },
        { OS::UnknownOS, false },
    };

    for (auto c : cases)
        EXPECT_EQ (pacesTransfers (windowsVersionIndexFor (c.type)), c.paced) << juce::String::toHexString (c.type);

    // Windows 10 has index 7, and the transfers above run without pauses at index 6, so pacing
    // begins at 7.
    EXPECT_EQ (windowsVersionIndexFor (OS::Windows10), 7);
    EXPECT_EQ (windowsVersionIndexFor (OS::Linux), notWindows);
}

TEST (FirmwareTransfer, ThisSystemPacesOnlyWhenItIsWindows10OrLater)
{
    // The transfer on this machine: on Linux, no 1 ms pause at all.
    const auto type = (int) juce::SystemStats::getOperatingSystemType();
    // The low byte is the version within a family of systems. Clearing it tests the family first,
    // because comparing the whole value would also order unrelated systems against Windows 10.
    const bool windows10OrLater = (type & ~0xFF) == juce::SystemStats::Windows && type >= juce::SystemStats::Windows10;

    TransferRig rig (1000, currentWindowsVersionIndex());
    ASSERT_TRUE (rig.handler->upgradeFirmware().wasOk());
    EXPECT_EQ (rig.clock.sleeps1ms > 0, windows10OrLater);
}
} // namespace

namespace
{
/** The block counters the scripted bootloader received, in order. */
std::vector<int> blockCountersReceived (const ScriptedBootloader& device)
{
    std::vector<int> counters;
    // Command frames are left out, since their byte 15 is not a counter.
    for (const auto& r : device.received)
        if (r.kind == Received::block)
            counters.push_back (r.bytes[15]);
    return counters;
}

// For 4 blocks this is 0, 1, 2, 3: each block once and in order.
std::vector<int> countersUpTo (int count)
{
    std::vector<int> counters ((size_t) count);
    for (int i = 0; i < count; ++i)
        counters[(size_t) i] = i;
    return counters;
}

// A refusal during the blocks does not stop the writing, but it is remembered to the end. Whatever
// the reset answers, the result is then the refused text and not powerCycle, which is kept for a
// run where every block was accepted.
TEST (FirmwareTransfer, ARefusalNeverEndsInTheTextThatSaysTheFirmwareIsUpgraded)
{
    struct Case
    {
        const char* name;
        int refusedBlock; // answered with a refusal before its acknowledgement (-1: none)
        bool resetAcknowledged;
        const char* expected; // nullptr: success
        // 0 when the reset is acknowledged at once, 1 when a remembered refusal cuts the wait
        // short, 180 when nothing ends it.
        int resetPolls;
    };
    // Three blocks (1500 bytes): the first, a middle and the last.
    const Case cases[] = {
        { "refusal at block 0, reset acknowledged", 0, true, transferTexts::refused, 0 },
        { "refusal at block 1, reset acknowledged", 1, true, transferTexts::refused, 0 },
        { "refusal at block 2, reset acknowledged", 2, true, transferTexts::refused, 0 },
        { "refusal at block 0, no reset acknowledgement", 0, false, transferTexts::refused, 1 },
        { "refusal at block 2, no reset acknowledgement", 2, false, transferTexts::refused, 1 },
        { "every block acknowledged, no reset acknowledgement", -1, false, transferTexts::powerCycle, 180 },
        { "every block acknowledged, reset acknowledged", -1, true, nullptr, 0 },
    };

    for (const auto& c : cases)
    {
        TransferRig rig (1500);
        rig.device.script = [&] (const Received& r, int block) -> std::optional<uint8_t>
        {
            // The refusal goes out first and the return value below then acknowledges the same
            // block, so the transfer carries on with a refusal pending.
            if (r.kind == Received::block && block == c.refusedBlock)
                rig.layer.reply (bootloader::writeCommand, 0x7F);
            if (r.kind == Received::command && r.bytes[14] == bootloader::resetCommand && ! c.resetAcknowledged)
                return std::nullopt;
            return 0;
        };

        const auto result = rig.handler->upgradeFirmware();
        if (c.expected == nullptr)
            EXPECT_TRUE (result.wasOk()) << c.name << ": " << result.getErrorMessage();
        else
            EXPECT_EQ (result.getErrorMessage(), juce::String (c.expected)) << c.name;
        EXPECT_EQ (rig.clock.polls, c.resetPolls) << c.name;
        EXPECT_TRUE (rig.flagsClear()) << c.name;
    }
    // Fixes the wording, because the cases above compare only with the constant.
    EXPECT_STREQ (transferTexts::refused, "Could not write new firmware");
}

/** Something the bootloader's port delivers besides the replies, and when. */
struct StrayCase
{
    enum When
    {
        midBlock,     // in the middle of the block's messages
        withTheAck,   // just before the block's acknowledgement
        insteadOfAck, // as the block's acknowledgement
        everyMessage  // before every message of the transfer
    };
    const char* name;
    When when;
    // Has no effect for everyMessage, where the rows just put 0.
    int block;
    // Raw bytes, each entry delivered as a message of its own.
    std::vector<std::vector<uint8_t>> messages;
};

// Each stray must leave the blocks complete, in order and sent once, with and without pauses.
TEST (FirmwareTransfer, StrayAndRepeatedRepliesNeitherSendABlockEarlyNorTwice)
{
    // The acknowledgement has the same bytes as a real one, so only the state of the transfer can
    // tell that it is surplus.
    const std::vector<uint8_t> ack { 0x9F, 0x01, 0x00 }, clock { 0xF8 }, sensing { 0xFE };
    // The first uses the reply channel with a note that is no command, and foreignNote1 looks like
    // an acknowledgement but on channel 1.
    const std::vector<uint8_t> foreignNote16 { 0x9F, 0x3C, 0x7F }, foreignNoteOff { 0x8F, 0x3C, 0x40 },
        foreignNote1 { 0x90, 0x01, 0x00 }, ackWithClock { 0x9F, 0xF8, 0x01, 0x00 };
    // 2000 bytes make four blocks, so 3 is the last one. Its row delivers two extra
    // acknowledgements before the real one, three in all.
    const StrayCase cases[] = {
        { "an acknowledgement in the middle of block 0", StrayCase::midBlock, 0, { ack } },
        { "an acknowledgement in the middle of block 1", StrayCase::midBlock, 1, { ack } },
        { "an acknowledgement in the middle of the last block", StrayCase::midBlock, 3, { ack } },
        { "block 1 acknowledged twice", StrayCase::withTheAck, 1, { ack } },
        { "the last block acknowledged three times", StrayCase::withTheAck, 3, { ack, ack } },
        { "clock and active sensing before every message", StrayCase::everyMessage, 0, { clock, sensing } },
        { "another program's notes before every message",
          StrayCase::everyMessage,
          0,
          { foreignNote16, foreignNoteOff, foreignNote1 } },
        { "a real-time byte inside an acknowledgement", StrayCase::insteadOfAck, 2, { ackWithClock } },
    };

    for (const auto& c : cases)
    {
        // Both ways of sending are covered: paced, the transfer sends each block itself, and
        // otherwise the next block goes through the relay.
        for (const bool paced : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (paced ? ", paced" : ""));
            TransferRig rig (2000, paced ? 10 : 0); // four blocks
            auto deliverStrays = [&]
            {
                // The strays enter where real input does, through the layer's callback, which is
                // null while no input is open.
                for (const auto& bytes : c.messages)
                    if (rig.layer.callback != nullptr)
                        rig.layer.callback->handleIncomingMidiMessage (
                            rig.layer.callbackPort, juce::MidiMessage (bytes.data(), (int) bytes.size()));
            };

            rig.device.script = [&] (const Received& r, int block) -> std::optional<uint8_t>
            {
                // The other two moments lie between messages and are handled in onSend, since the
                // script runs only once a block is whole.
                if (r.kind == Received::block && block == c.block && c.when != StrayCase::midBlock &&
                    c.when != StrayCase::everyMessage)
                {
                    deliverStrays();
                    // The stray is then the only acknowledgement of this block, and the transfer
                    // would wait in vain if the clock byte spoiled it.
                    if (c.when == StrayCase::insteadOfAck)
                        return std::nullopt;
                }
                return 0;
            };

            int blockPhaseMessages = 0; // nibble messages since the erase frame
            int mostCountedAhead = 0;   // acknowledgements counted beyond the blocks the device has whole
            // The device's own receiver, kept so that the wrapper below can pass each message on.
            const auto take = rig.layer.onSend;
            rig.layer.onSend = [&] (const juce::String& port, const juce::MidiMessage& m)
            {
                // Read before this message is passed on, so a block still missing its last message
                // does not count as whole.
                const auto whole = (int) blockCountersReceived (rig.device).size();
                mostCountedAhead =
                    std::max (mostCountedAhead, rig.handler->replyFlags().blocksAcknowledged.load() - whole);
                if (c.when == StrayCase::everyMessage)
                    deliverStrays();
                // Two entries mean that connect and erase are complete, and the status byte leaves
                // out lead-ins, which start with 0x8F.
                if (rig.device.received.size() >= 2 && m.getRawData()[0] == 0x9F)
                {
                    // Dividing by the block size of 530 gives the block: message 795 is number 265
                    // of block 1, its middle. The reset frame is counted too, from 2120 on, but
                    // falls to block 4, which no row names.
                    const int n = blockPhaseMessages++;
                    if (c.when == StrayCase::midBlock && n / bootloader::blockSize == c.block &&
                        n % bootloader::blockSize == bootloader::blockSize / 2)
                        deliverStrays();
                }
                // Passed on last, so the strays arrive before the message they precede.
                take (port, m);
            };

            const auto result = rig.handler->upgradeFirmware();
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (blockCountersReceived (rig.device), countersUpTo (4));
            // It starts at 0 and can only rise, so 0 means that no acknowledgement was ever
            // counted for a block the device did not have whole.
            EXPECT_EQ (mostCountedAhead, 0);
            ASSERT_EQ (rig.device.writtenImage.size(), 2048u);
            EXPECT_TRUE (std::equal (rig.image.begin(), rig.image.end(), rig.device.writtenImage.begin()));
        }
    }
}
} // namespace
