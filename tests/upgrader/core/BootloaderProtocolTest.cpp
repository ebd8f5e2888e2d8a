/*
 * Pins down the bytes that pass between the upgrader and a bootloader: frames and data blocks, the
 * note messages that carry them, and the replies coming back. What the builders return is compared
 * with literal bytes, so a change of layout shows up here without running a transfer. Replies go
 * through parseReply into a ReplyFlags, whose blocksSent has to be set beforehand because it
 * limits how many block acknowledgements count. Upgrade requests and releases are sent through a
 * FakePortLayer that records messages by port name, while a CountingClock adds up the pauses.
 */
#include "upgrader/core/BootloaderProtocol.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/ScriptedBootloader.h"

#include <gtest/gtest.h>

using namespace orlo;
using namespace orlo::bootloader;
using upgrader_test::CountingClock;
using upgrader_test::FakePortLayer;

namespace
{
// Copies the raw bytes out, so that whole messages can be compared with byte vectors and printed
// when they differ.
std::vector<uint8_t> bytesOf (const juce::MidiMessage& m)
{
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}

TEST (BootloaderProtocol, CommandFramesAndTheirNibbles)
{
    // The last byte is the low byte of the sum of the sixteen before it: ten times 0x55 is 0x352,
    // and 0x1D, 0x03, 0x49 and 0x7F bring that to 0x43A, hence 0x3A.
    const std::vector<uint8_t> expectedConnect { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                                 0x55, 0x1D, 0x03, 0x00, 0x49, 0x7F, 0x00, 0x3A };
    auto connect = connectFrame();
    EXPECT_EQ (std::vector<uint8_t> (connect.begin(), connect.end()), expectedConnect);
    // One frame byte travels as one note message on channel 16, the high nibble as the note and
    // the low nibble as the velocity. 0x55 becomes 5 and 5, 0x3A becomes 3 and 10, so a byte above
    // 0x7F also fits MIDI's seven-bit data.
    EXPECT_EQ (bytesOf (nibbleMessage (connect.front())), (std::vector<uint8_t> { 0x9F, 0x05, 0x05 }));
    EXPECT_EQ (bytesOf (nibbleMessage (connect.back())), (std::vector<uint8_t> { 0x9F, 0x03, 0x0A }));
    EXPECT_EQ (bytesOf (nibbleMessage (0x00)), (std::vector<uint8_t> { 0x9F, 0x00, 0x00 })); // stays a note-on
    EXPECT_EQ (bytesOf (leadInMessage()), (std::vector<uint8_t> { 0x8F, 0x7F, 0x7F }));
    // With 0x02 instead of 0x7F at byte 14, the sum falls from 0x43A to 0x3BD.
    EXPECT_EQ (resetFrame()[16], 0xBD);

    struct EraseCase
    {
        int code;
        uint8_t parameter, checksum;
    };
    // Four of these codes erase with parameter 0x71 and the rest with 0x70; even -1 yields a
    // complete frame. The bytes before the command add up to 0x3BB and the command adds 0, so 0x71
    // gives 0x42C and 0x70 gives 0x42B.
    const EraseCase cases[] = {
        { 94, 0x71, 0x2C },  { 130, 0x71, 0x2C },  { 182, 0x71, 0x2C }, { 183, 0x71, 0x2C },
        { 0, 0x70, 0x2B },   { 141, 0x70, 0x2B },  { 145, 0x70, 0x2B }, { 199, 0x70, 0x2B },
        { 200, 0x70, 0x2B }, { 2000, 0x70, 0x2B }, { -1, 0x70, 0x2B },
    };
    for (auto& c : cases)
    {
        auto frame = eraseFrame (c.code);
        EXPECT_EQ (frame[14], 0x00) << c.code;
        EXPECT_EQ (frame[15], c.parameter) << c.code;
        EXPECT_EQ (frame[16], c.checksum) << c.code;
    }
}

TEST (BootloaderProtocol, DataBlocksCarryCounterImageAndSum)
{
    // Exactly 1000 bytes, so reading past the image shows up under the address sanitizer.
    std::vector<uint8_t> image (1000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (uint8_t) (i * 7 + 3);

    // A started block counts as a whole one: 1000 bytes need 2 blocks, and 63487 is one byte short
    // of 124 full ones.
    EXPECT_EQ (blockCountFor (512), 1);
    EXPECT_EQ (blockCountFor (1000), 2);
    EXPECT_EQ (blockCountFor (63487), 124);

    auto second = dataBlock (image.data(), (int) image.size(), 1, 1);
    EXPECT_EQ (second[14], writeCommand);
    EXPECT_EQ (second[15], 0x01);
    EXPECT_EQ (second[16], 0x00);
    // Block 1 begins at image byte 512, so 1000 - 512 = 488 bytes are left for it. They follow the
    // 17 header bytes.
    for (int i = 0; i < 488; ++i)
        ASSERT_EQ (second[(size_t) (17 + i)], image[(size_t) (512 + i)]) << i;
    // The 24 bytes the image cannot fill are 0xFF, which keeps the block at its full length.
    for (int i = 488; i < 512; ++i)
        ASSERT_EQ (second[(size_t) (17 + i)], 0xFF) << i;

    // The checksum covers everything before it, the leading 0x55 bytes and the filler included,
    // and keeps the low eight bits.
    unsigned sum = 0;
    for (int i = 0; i < blockSize - 1; ++i)
        sum += second[(size_t) i];
    EXPECT_EQ (second.back(), (uint8_t) (sum & 0xFF));
}

// The request depends on the product code, and so does its length. The clock shows 1 ms for each
// message sent: 2 ms for two messages, 4 ms for four.
TEST (BootloaderProtocol, UpgradeModeRequests)
{
    struct Case
    {
        int code;
        std::vector<std::vector<uint8_t>> messages;
        int sleptMs;
    };
    const std::vector<uint8_t> leadIn { 0x8F, 0x7F, 0x7F };
    // The device id is sent, not the product code: 112 goes out as 0x6E, which is 110. An id above
    // 127 is split into seven-bit parts, so 141 is 0x01, 0x0D (128 + 13). Id 85 has a shorter form
    // with 0x55 twice, and 102 gets two requests, each with its own lead-in.
    const Case cases[] = {
        { 141, { { 0xF0, 0x1D, 0x03, 0x01, 0x0D, 0x00, 0x7F, 0x7F, 0xF7 }, leadIn }, 2 },
        { 26, { { 0xF0, 0x1D, 0x03, 0x00, 0x55, 0x55, 0x7F, 0xF7 }, leadIn }, 2 },
        { 81, { { 0xF0, 0x1D, 0x03, 0x00, 0x55, 0x55, 0x7F, 0xF7 }, leadIn }, 2 },
        { 102,
          { { 0xF0, 0x1D, 0x03, 0x00, 0x66, 0x00, 0x7F, 0x7F, 0xF7 },
            leadIn,
            { 0xF0, 0x1D, 0x03, 0x00, 0x66, 0x55, 0x7F, 0xF7 },
            leadIn },
          4 },
        { 112, { { 0xF0, 0x1D, 0x03, 0x00, 0x6E, 0x00, 0x7F, 0x7F, 0xF7 }, leadIn }, 2 },
    };

    for (auto& c : cases)
    {
        // A new layer and clock for each case, because both keep adding to what they have
        // recorded.
        FakePortLayer layer;
        layer.outputs = { "Tastrobox 3 Vint" };
        CountingClock clock;
        auto out = layer.openOutput ("Tastrobox 3 Vint");
        sendUpgradeModeRequest (*out, c.code, clock);

        std::vector<std::vector<uint8_t>> sent;
        for (auto& m : layer.sent["Tastrobox 3 Vint"])
            sent.push_back (bytesOf (m));
        EXPECT_EQ (sent, c.messages) << c.code;
        EXPECT_EQ (clock.sleptMs, c.sleptMs) << c.code;
    }

    struct IdCase
    {
        int code, id;
    };
    // Several codes can share one id, as 110, 114 and 126 do. 143 and 2000 come back unchanged.
    for (auto c : { IdCase { 26, 85 },
                    { 81, 85 },
                    { 79, 79 },
                    { 89, 79 },
                    { 110, 110 },
                    { 114, 110 },
                    { 126, 110 },
                    { 176, 176 },
                    { 177, 176 },
                    { 143, 143 },
                    { 2000, 2000 } })
        EXPECT_EQ (deviceIdFor (c.code), c.id) << c.code;
}

// In a reply the note names the command and the velocity gives the outcome. 0x7F there is a
// refusal, while the connect reply with 0x05 is still an acknowledgement.
TEST (BootloaderProtocol, RepliesSetTheirFlagOnly)
{
    struct Case
    {
        std::vector<uint8_t> message;
        bool connect, erase, block, reset, refusal;
    };
    // Real-time bytes may stand anywhere in a MIDI stream, so they are ignored before the reply is
    // read: 9F F8 01 00 counts as 9F 01 00. A reply that is a byte short, on another channel or
    // wrapped in a system exclusive message sets nothing.
    const Case cases[] = {
        { { 0x9F, 0x01, 0x00 }, false, false, true, false, false },
        { { 0x9F, 0x01, 0x7F }, false, false, false, false, true },
        { { 0x9F, 0x7F, 0x05 }, true, false, false, false, false },
        { { 0x9F, 0x7F, 0x7F }, false, false, false, false, true },
        { { 0x9F, 0x00, 0x00 }, false, true, false, false, false },
        { { 0x9F, 0x02, 0x00 }, false, false, false, true, false },
        { { 0x9E, 0x01, 0x00 }, false, false, false, false, false },
        { { 0x8F, 0x02, 0x00 }, false, false, false, false, false },
        { { 0x9F, 0x03, 0x00 }, false, false, false, false, false },
        { { 0xF0, 0x9F, 0x01, 0x00, 0xF7 }, false, false, false, false, false },
        { { 0x9F, 0x01 }, false, false, false, false, false },
        { {}, false, false, false, false, false },
        // Clock and active sensing, alone or inside a reply as a system may hand them over.
        { { 0xF8 }, false, false, false, false, false },
        { { 0xFE }, false, false, false, false, false },
        { { 0x9F, 0xF8, 0x01, 0x00 }, false, false, true, false, false },
        { { 0xFE, 0x9F, 0x02, 0xF8, 0x00 }, false, false, false, true, false },
        // Another program's notes: on channel 16 a note that names no command is none of ours,
        // however hard it is struck.
        { { 0x9F, 0x3C, 0x7F }, false, false, false, false, false },
        { { 0x9F, 0x3C, 0x40 }, false, false, false, false, false },
        { { 0x90, 0x01, 0x00 }, false, false, false, false, false },
        { { 0x95, 0x02, 0x7F }, false, false, false, false, false },
    };

    for (auto& c : cases)
    {
        // New flags for each message, so that one set by an earlier row cannot hide a miss in this
        // one.
        ReplyFlags flags;
        flags.blocksSent = 1; // a block is outstanding, so a block acknowledgement counts
        // This test looks at the bytes alone, without any flags, and has to agree with parseReply
        // about what acknowledges a block.
        EXPECT_EQ (isBlockAcknowledgement (c.message.data(), c.message.size()), c.block)
            << juce::String::toHexString (c.message.data(), (int) c.message.size());
        parseReply (c.message.data(), (int) c.message.size(), flags);
        auto text = juce::String::toHexString (c.message.data(), (int) c.message.size());
        EXPECT_EQ (flags.connectAcknowledged.load(), c.connect) << text;
        EXPECT_EQ (flags.eraseAcknowledged.load(), c.erase) << text;
        EXPECT_EQ (flags.blockAcknowledged.load(), c.block) << text;
        EXPECT_EQ (flags.resetAcknowledged.load(), c.reset) << text;
        EXPECT_EQ (flags.refusalReceived.load(), c.refusal) << text;
    }
}

// The count ends at the smaller of blocks sent and acknowledgements arrived. With two sent and
// three arriving, the third has no block to belong to and is left out; counted, it would stand for
// a block not yet sent.
TEST (BootloaderProtocol, ABlockAcknowledgementCountsOnlyForABlockOutstanding)
{
    const uint8_t ack[] = { 0x9F, 0x01, 0x00 };
    struct Case
    {
        const char* name;
        int sent, acknowledgementsArriving, counted;
    };
    const Case cases[] = {
        { "one before any block has gone", 0, 1, 0 },
        { "one per block sent", 3, 3, 3 },
        { "a duplicate after the last block sent", 2, 3, 2 },
        { "a burst while one block is out", 1, 4, 1 },
    };

    for (auto& c : cases)
    {
        ReplyFlags flags;
        flags.blocksSent = c.sent;
        for (int i = 0; i < c.acknowledgementsArriving; ++i)
            parseReply (ack, 3, flags);
        EXPECT_EQ (flags.blocksAcknowledged.load(), c.counted) << c.name;
        // An acknowledgement that is not counted must not raise the flag either.
        EXPECT_EQ (flags.blockAcknowledged.load(), c.counted > 0) << c.name;
    }
}

// The bootloader's name is matched with its letter case, also where the system has put it in
// brackets behind a port number. A keyboard in normal use must receive nothing, since a reset is
// not meant for it.
TEST (BootloaderProtocol, ReleaseResetsOnlyBootloaderOutputs)
{
    FakePortLayer layer;
    layer.outputs = { "MIDIOUT2 (Orlo firmware upgrade)", "Tastrobox 5 Vint", "orlo firmware upgrade",
                      "Orlo firmware upgrade" };
    CountingClock clock;
    releaseUpgradeModeDevices (layer, clock);

    // One lead-in and 17 nibble messages, so 18 for each bootloader port.
    std::vector<juce::MidiMessage> expected { leadInMessage() };
    for (auto b : resetFrame())
        expected.push_back (nibbleMessage (b));

    for (auto& name : { "MIDIOUT2 (Orlo firmware upgrade)", "Orlo firmware upgrade" })
    {
        auto& sent = layer.sent[name];
        ASSERT_EQ (sent.size(), expected.size()) << name;
        for (size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ (bytesOf (sent[i]), bytesOf (expected[i])) << name << " " << i;
    }
    EXPECT_TRUE (layer.sent["Tastrobox 5 Vint"].empty());
    EXPECT_TRUE (layer.sent["orlo firmware upgrade"].empty());
    // Each output opened for the reset has been closed again.
    EXPECT_EQ (layer.openOutputs, 0);
    EXPECT_EQ (clock.sleeps1ms, 2 * 18);
    // Repeated last, because it adds to the records and pauses checked above.
    EXPECT_TRUE (releaseUpgradeModeDevices (layer, clock).wasOk());
}

TEST (BootloaderProtocol, ReleaseFailsWhenABootloaderPortRefusesTheReset)
{
    // The first port takes the lead-in and half the frame; the second is still tried.
    FakePortLayer layer;
    layer.outputs = { "Orlo firmware upgrade", "MIDIOUT2 (Orlo firmware upgrade)" };
    // Nine messages are the lead-in and eight of the 17 nibble messages. The first port uses up
    // the allowance, so the second one takes nothing.
    layer.takenBeforeRefusing = 9;
    CountingClock clock;
    EXPECT_EQ (releaseUpgradeModeDevices (layer, clock).getErrorMessage(), transferTexts::noConnect);
    EXPECT_EQ (layer.sent["Orlo firmware upgrade"].size(), 9u);
    EXPECT_TRUE (layer.sent["MIDIOUT2 (Orlo firmware upgrade)"].empty());
    // The outputs are closed on the failing path too.
    EXPECT_EQ (layer.openOutputs, 0);
}
} // namespace
