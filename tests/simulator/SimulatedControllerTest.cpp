/*
 * Drives a SimulatedController with a host's messages and compares its outputs as text. The helper
 * send feeds messages one by one and describe turns each output into a line, so a test can state
 * replies, port changes and save requests in their exact order. An upgrade follows a fixed
 * sequence: upgrade request, connect (0x7F), erase (0x00 with 0x70), blocks counted from 0, reset
 * (0x02). A reply carries the command code, then 00 for accepted or 7F for refused. The tests
 * cover the normal mode, whole upgrades, refusals, injected faults and the JSON state.
 */
#include "simulator/SimulatedController.h"
#include "simulator/ProtocolBytes.h"

#include <juce_cryptography/juce_cryptography.h>

#include <functional>
#include <gtest/gtest.h>

using namespace ordo::simulator;
using namespace ordo::test;
using Kind = ControllerOutput::Kind;

namespace
{
/** What came back, as text, e.g. "reply 9F 01 00 +0ms", "bootloader ports", "state". */
std::vector<std::string> describe (const std::vector<ControllerOutput>& outputs)
{
    std::vector<std::string> texts;
    for (const auto& o : outputs)
    {
        switch (o.kind)
        {
            case Kind::reply:
            {
                // The delay is part of the text, so a late answer differs from a prompt one even
                // when its bytes are the same.
                auto* d = o.message.getRawData();
                texts.push_back (
                    juce::String::formatted ("reply %02X %02X %02X +%dms", d[0], d[1], d[2], o.delayMs).toStdString());
                break;
            }
            case Kind::showNormalPorts:
                texts.push_back ("normal ports");
                break;
            case Kind::showBootloaderPorts:
                texts.push_back ("bootloader ports");
                break;
            case Kind::unplug:
                texts.push_back ("unplug");
                break;
            case Kind::reenumerate:
                texts.push_back ("same ports anew");
                break;
            case Kind::saveState:
                texts.push_back ("state");
                break;
        }
    }
    return texts;
}

// Outputs are gathered over all the messages. One line for a whole block therefore means that its
// other messages produced nothing.
std::vector<std::string> send (SimulatedController& controller, const Messages& messages)
{
    std::vector<std::string> all;
    for (const auto& m : messages)
    {
        auto texts = describe (controller.feed (RawMessage { m.data(), (int) m.size() }));
        all.insert (all.end(), texts.begin(), texts.end());
    }
    return all;
}

std::vector<std::string> send (SimulatedController& controller, const Bytes& message)
{
    return send (controller, Messages { message });
}

using Lines = std::vector<std::string>;

/** A controller already in firmware-upgrade mode. */
SimulatedController bootloaderOf (const juce::String& faults = {})
{
    SimulatedController controller ("Tastrobox 3 Vint", FaultPlan::parse (faults));
    // 141 is the product code that goes with this port name; a request for another code would
    // leave the controller in normal mode. The outputs of the switch are dropped here, so tests
    // see only what follows it.
    send (controller, upgradeRequest (141));
    return controller;
}

// Gives 530 messages, one for each byte of the block, with no lead-in before them.
Messages blockMessages (int counter, const Bytes& image)
{
    return nibbles (dataBlock (counter, image));
}
} // namespace

TEST (SimulatedController, KnowsItsProductFromItsPortName)
{
    // Case, outer spaces, dashes for spaces and a wrapping such as MIDIIN2 (...) do not matter,
    // but the gap before Vint does: without it the name gets 2000, the code for an unknown
    // product.
    const std::pair<const char*, int> cases[] = { { "Tastrobox 3 Vint", 141 },
                                                  { "  TASTROBOX-8-VINT ", 145 },
                                                  { "MIDIIN2 (Tastrobox 5 Vint)", 143 },
                                                  { "Tastrobox 3Vint", 2000 },
                                                  { "", 2000 } };
    for (const auto& [name, code] : cases)
        EXPECT_EQ (SimulatedController (name, {}).getProductCode(), code) << name;
}

TEST (SimulatedController, KeepsTheLastTransmissionAndAsksForTheStateToBeSaved)
{
    SimulatedController controller ("Tastrobox 5 Vint", {});
    // The 42 messages of the transmission bring a single output, the request to save.
    EXPECT_EQ (send (controller, transmission (143, 2, sequentialData (37))), Lines { "state" });
    EXPECT_EQ (controller.getTransmissions().getLastComplete().product, 143);
    EXPECT_EQ (controller.getMode(), SimulatedController::Mode::normal);
}

TEST (SimulatedController, OnlyAnUpgradeRequestForItsOwnProductStartsTheBootloader)
{
    struct Case
    {
        Bytes request;
        bool switches;
    };
    // The near misses differ by little: modeSelect has its mode where the long request has 0x7F,
    // and the last entry is the short form with 0x00 in place of 0x55. Product 85 is itself 0x55,
    // so that value must not be mistaken for the marker, nor the request for one to product 143.
    const Case cases[] = {
        { upgradeRequest (143), true },  { upgradeRequest (143, true), true },
        { upgradeRequest (141), false }, { upgradeRequest (85, true), false },
        { modeSelect (143, 2), false },  { { 0xF0, 0x1D, 0x03, 0x01, 0x0F, 0x00, 0x7F, 0xF7 }, false },
    };
    for (const auto& c : cases)
    {
        SimulatedController controller ("Tastrobox 5 Vint", {});
        auto outputs = send (controller, c.request);
        EXPECT_EQ (controller.getMode() == SimulatedController::Mode::bootloader, c.switches);
        EXPECT_EQ (outputs == (Lines { "bootloader ports", "state" }), c.switches);
        EXPECT_EQ (controller.getCurrentPortName(),
                   c.switches ? juce::String ("Orlo firmware upgrade") : juce::String ("Tastrobox 5 Vint"));
    }
}

TEST (SimulatedController, WritesAnImageAndInstallsItOnReset)
{
    // One exact block, a partly filled second block, and 63487 = 124 * 512 - 1, where a single
    // byte of filling completes block 123.
    for (int size : { 512, 1000, 63487 })
    {
        SCOPED_TRACE (size);
        auto image = sequentialData (size, 5);
        auto controller = bootloaderOf();

        EXPECT_EQ (send (controller, command (0x7F)), Lines { "reply 9F 7F 00 +0ms" });
        EXPECT_EQ (send (controller, command (0x00, 0x70)), Lines { "reply 9F 00 00 +0ms" });
        // Rounds up: (1000 + 511) / 512 gives 2, while 512 bytes stay at 1 block.
        int blocks = (size + 511) / 512;
        for (int k = 0; k < blocks; ++k)
            ASSERT_EQ (send (controller, blockMessages (k, image)), Lines { "reply 9F 01 00 +0ms" }) << "block " << k;
        EXPECT_EQ (controller.getBootloader().getBlocksWritten(), blocks);

        // The order matters: the reset is acknowledged first, then the normal ports come back, and
        // then the state is to be saved.
        EXPECT_EQ (send (controller, command (0x02)), (Lines { "reply 9F 02 00 +0ms", "normal ports", "state" }));
        EXPECT_EQ (controller.getMode(), SimulatedController::Mode::normal);
        // The image must come back at its own length although its last block was filled up with
        // 0xFF: for 1000 bytes, the 24 bytes of filling must not be part of it.
        EXPECT_EQ (controller.getInstalledImage(), image);

        auto state = controller.toJson();
        EXPECT_EQ ((int) state["firmwareSize"], size);
        EXPECT_EQ (state["firmwareSha256"].toString(),
                   juce::SHA256 (juce::MemoryBlock (image.data(), image.size())).toHexString());
        EXPECT_EQ ((int) state["blocksWritten"], blocks);
    }
}

TEST (SimulatedController, CanStartInItsBootloaderAsAFailedUpgradeLeavesIt)
{
    SimulatedController controller ("Tastrobox 5 Vint", {});
    // No upgrade request is sent in this test, so the mode comes from this call alone. Connect and
    // erase are still sent before the blocks, as in an ordinary upgrade.
    controller.startInBootloader();
    EXPECT_EQ (controller.getMode(), SimulatedController::Mode::bootloader);
    EXPECT_EQ (controller.getCurrentPortName(), "Orlo firmware upgrade");
    EXPECT_EQ (controller.toJson()["mode"].toString(), "bootloader");

    // 600 bytes take two blocks: 512 bytes, then 88 with 424 of filling.
    auto image = sequentialData (600, 3);
    EXPECT_EQ (send (controller, command (0x7F)), Lines { "reply 9F 7F 00 +0ms" });
    EXPECT_EQ (send (controller, command (0x00, 0x70)), Lines { "reply 9F 00 00 +0ms" });
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ (send (controller, blockMessages (k, image)), Lines { "reply 9F 01 00 +0ms" }) << "block " << k;
    EXPECT_EQ (send (controller, command (0x02)), (Lines { "reply 9F 02 00 +0ms", "normal ports", "state" }));
    EXPECT_EQ (controller.getCurrentPortName(), "Tastrobox 5 Vint");
    EXPECT_EQ (controller.getInstalledImage(), image);
}

TEST (SimulatedController, RefusesWhatIsWrongAndKeepsGoing)
{
    auto image = sequentialData (1536);
    // Changes one byte of a finished frame without computing the checksum again, then splits the
    // frame into nibble messages.
    auto spoilt = [] (Bytes bytes, size_t at, juce::uint8 value)
    {
        bytes[at] = value;
        return nibbles (bytes);
    };
    // A frame from spoilt lacks the lead-in that command would have put in front, so it is added
    // here. Blocks go without one.
    auto withLeadIn = [] (Messages messages)
    {
        messages.insert (messages.begin(), leadIn());
        return messages;
    };
    auto corrupt = [&]
    {
        auto messages = blockMessages (0, image);
        // A block has no lead-in, so message 100 carries byte 100, which is one of the image
        // bytes. Its low half is 0x10, one more than a nibble can hold.
        messages[100] = { 0x9F, 0x00, 0x10 };
        return messages;
    };

    struct Case
    {
        const char* name;
        // The steps done rightly before the probe. They set the state in which it is refused, and
        // they decide which unit must be accepted afterwards.
        bool connect, erase;
        Messages probe;
        std::string reply;
    };
    // The spoilt checksums do differ from the right ones. Connect's is 0x3A, not 0x3B. For block 0
    // of this image the header adds up to 956 and the image bytes to a multiple of 256, so the
    // byte at index 529 should be 956 - 768 = 188, 0xBC, and 0x00 is wrong.
    const Case cases[] = {
        { "connect checksum", false, false, withLeadIn (spoilt (commandFrame (0x7F, 0), 16, 0x3B)),
          "reply 9F 7F 7F +0ms" },
        { "connect header", false, false, withLeadIn (spoilt (commandFrame (0x7F, 0), 3, 0x54)),
          "reply 9F 7F 7F +0ms" },
        { "erase before connect", false, false, command (0x00, 0x70), "reply 9F 00 7F +0ms" },
        { "erase parameter of another product", true, false, command (0x00, 0x71), "reply 9F 00 7F +0ms" },
        { "unknown command", true, false, command (0x05), "reply 9F 05 7F +0ms" },
        { "block before erase", true, false, blockMessages (0, image), "reply 9F 01 7F +0ms" },
        { "block checksum", true, true, spoilt (dataBlock (0, image), 529, 0x00), "reply 9F 01 7F +0ms" },
        { "block header checksum byte", true, true, spoilt (dataBlock (0, image), 16, 0x01), "reply 9F 01 7F +0ms" },
        { "block out of order", true, true, blockMessages (1, image), "reply 9F 01 7F +0ms" },
        { "nibble out of range", true, true, corrupt(), "reply 9F 01 7F +0ms" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto controller = bootloaderOf();
        if (c.connect)
            send (controller, command (0x7F));
        if (c.erase)
            send (controller, command (0x00, 0x70));
        EXPECT_EQ (send (controller, c.probe), Lines { c.reply });
        EXPECT_FALSE (controller.getErrors().isEmpty());
        // A refused block must not count, or block 0 sent again below would be out of order.
        EXPECT_EQ (controller.getBootloader().getBlocksWritten(), 0);

        // Still in step: the right next unit is accepted.
        if (c.erase)
            EXPECT_EQ (send (controller, blockMessages (0, image)), Lines { "reply 9F 01 00 +0ms" });
        else if (c.connect)
            EXPECT_EQ (send (controller, command (0x00, 0x70)), Lines { "reply 9F 00 00 +0ms" });
        else
            EXPECT_EQ (send (controller, command (0x7F)), Lines { "reply 9F 7F 00 +0ms" });
    }
}

TEST (SimulatedController, InjectsEachFault)
{
    auto image = sequentialData (1536);
    struct Case
    {
        const char* faults;
        // Expected outputs of the six steps, which run in this order on one controller. A fault at
        // one step can therefore change the result of a later one.
        Lines connect, erase, block0, block1, block2, reset;
    };
    const Lines ok0 { "reply 9F 01 00 +0ms" };
    const Lines back { "normal ports", "state" };
    // Takes its list by value and appends what a completed reset does after its reply, leaving the
    // shared lists untouched.
    auto withBack = [&] (Lines lines)
    {
        lines.insert (lines.end(), back.begin(), back.end());
        return lines;
    };
    // Where an acknowledgement is missing, the next step is still accepted: the step took effect
    // and only its reply was lost. With refuse-block:1 the block is not taken, so block 2 is out
    // of order and refused too. garble-reply:1 turns the code 0x01 into 0x41. Some of the foreign
    // notes have the status 9F of a real reply, so the status alone does not mark an
    // acknowledgement.
    const Case cases[] = {
        { "",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          ok0,
          ok0,
          withBack ({ "reply 9F 02 00 +0ms" }) },
        { "no-connect-ack", {}, { "reply 9F 00 00 +0ms" }, ok0, ok0, ok0, withBack ({ "reply 9F 02 00 +0ms" }) },
        { "no-erase-ack", { "reply 9F 7F 00 +0ms" }, {}, ok0, ok0, ok0, withBack ({ "reply 9F 02 00 +0ms" }) },
        { "no-reset-ack", { "reply 9F 7F 00 +0ms" }, { "reply 9F 00 00 +0ms" }, ok0, ok0, ok0, back },
        { "refuse-reset",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          ok0,
          ok0,
          { "reply 9F 02 7F +0ms" } },
        { "drop-block-ack:1",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          {},
          ok0,
          withBack ({ "reply 9F 02 00 +0ms" }) },
        { "late-block-ack:1",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          { "reply 9F 01 00 +6500ms" },
          ok0,
          withBack ({ "reply 9F 02 00 +0ms" }) },
        { "refuse-block:1",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          { "reply 9F 01 7F +0ms" },
          { "reply 9F 01 7F +0ms" },
          withBack ({ "reply 9F 02 00 +0ms" }) },
        { "unplug-after-block:1",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          { "reply 9F 01 00 +0ms", "unplug" },
          ok0,
          withBack ({ "reply 9F 02 00 +0ms" }) },
        { "ack-delay-ms:40",
          { "reply 9F 7F 00 +40ms" },
          { "reply 9F 00 00 +40ms" },
          { "reply 9F 01 00 +40ms" },
          { "reply 9F 01 00 +40ms" },
          { "reply 9F 01 00 +40ms" },
          { "reply 9F 02 00 +40ms", "normal ports", "state" } },
        { "duplicate-ack:1",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          { ok0[0], ok0[0] },
          ok0,
          withBack ({ "reply 9F 02 00 +0ms" }) },
        // The stray acknowledgement comes with half of the block in, before the real one.
        { "spurious-ack:1",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          { ok0[0], ok0[0] },
          ok0,
          withBack ({ "reply 9F 02 00 +0ms" }) },
        { "garble-reply:1",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          { "reply 9F 41 00 +0ms" },
          ok0,
          withBack ({ "reply 9F 02 00 +0ms" }) },
        { "pause-reading-ms:1:250",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          { "reply 9F 01 00 +250ms" },
          ok0,
          withBack ({ "reply 9F 02 00 +0ms" }) },
        { "foreign-notes:2",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          ok0,
          { "reply 9F 3C 64 +0ms", "reply 90 40 7F +0ms", "reply 9F 43 7F +0ms", "reply 95 01 00 +0ms",
            "reply 8F 3C 40 +0ms", "reply 80 40 00 +0ms", "reply 8F 43 00 +0ms", "reply 85 01 40 +0ms", ok0[0] },
          withBack ({ "reply 9F 02 00 +0ms" }) },
        // Behind the new ports the bootloader starts afresh: a block before a new erase is refused.
        { "usb-reset:1",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          { ok0[0], "same ports anew" },
          { "reply 9F 01 7F +0ms" },
          withBack ({ "reply 9F 02 00 +0ms" }) },
        { "no-return",
          { "reply 9F 7F 00 +0ms" },
          { "reply 9F 00 00 +0ms" },
          ok0,
          ok0,
          ok0,
          { "reply 9F 02 00 +0ms", "unplug", "state" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.faults);
        // A new controller for each row keeps one fault from reaching the next. The steps below
        // are sent whatever the step before gave back, which shows the state behind a lost or
        // altered reply.
        auto controller = bootloaderOf (c.faults);
        EXPECT_EQ (send (controller, command (0x7F)), c.connect);
        EXPECT_EQ (send (controller, command (0x00, 0x70)), c.erase);
        EXPECT_EQ (send (controller, blockMessages (0, image)), c.block0);
        EXPECT_EQ (send (controller, blockMessages (1, image)), c.block1);
        EXPECT_EQ (send (controller, blockMessages (2, image)), c.block2);
        EXPECT_EQ (send (controller, command (0x02)), c.reset);
    }
}

TEST (SimulatedController, StateDocumentHasExactlyTheDocumentedKeys)
{
    SimulatedController controller ("Tastrobox 5 Vint", {});
    send (controller, transmission (143, 4, sequentialData (37)));
    // Opens a second transmission and leaves it unfinished. The call to finish turns it into an
    // entry among the errors; the count of transmissions stays at 1.
    send (controller, Messages { leadIn(), modeSelect (143, 4) });
    controller.finish();

    auto state = controller.toJson();
    // The object belongs to state, which has to stay alive while this pointer is used.
    auto* object = state.getDynamicObject();
    ASSERT_NE (object, nullptr);
    juce::StringArray keys;
    for (const auto& property : object->getProperties())
        keys.add (property.name.toString());
    // Sorting makes the comparison independent of the order in which the document lists its keys.
    // Comparing the joined names catches an extra key as well as a missing one.
    keys.sort (false);
    EXPECT_EQ (keys.joinIntoString (","),
               "block,blocksWritten,controlMode,errors,firmwareSha256,firmwareSize,mode,product,transmissions");

    EXPECT_EQ (state["mode"].toString(), "normal");
    EXPECT_EQ ((int) state["product"], 143);
    EXPECT_EQ ((int) state["controlMode"], 4);
    ASSERT_EQ (state["block"].size(), 37);
    // 36 is the last index of the 37 bytes, and its value, 252, still fits in a byte without
    // wrapping.
    EXPECT_EQ ((int) state["block"][36], 36 * 7);
    EXPECT_EQ ((int) state["transmissions"], 1);
    EXPECT_EQ (state["errors"].size(), 1); // the unfinished second transmission
    // No image was installed, so the size is 0, yet the hash is still given and not left empty.
    EXPECT_EQ ((int) state["firmwareSize"], 0);
    EXPECT_EQ (state["firmwareSha256"].toString(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}
