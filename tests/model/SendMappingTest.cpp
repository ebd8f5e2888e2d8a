/*
 * Follows a mapping from link().sendMapping() to the messages that reach fake ports. A
 * transmission is 42 messages: three at the start with the mode-select message in the middle, 37
 * that carry the block one byte each as two nibbles, and two to close. The tests fix the order and
 * pauses, the failure texts, the choice of port when the list changes, and the rule that the
 * keyboard counts as up to date only after a complete transmission.
 */
#include "KarvoFixture.h"

#include "model/Identifiers.h"
#include "model/MappingTransmission.h"
#include "model/MappingTree.h"
#include "support/FakePortLayer.h"
#include "support/RecordingPortLayer.h"
#include "support/ShiftingPortLayer.h"

namespace
{
using ordo::test::SendLog;

const char* const device = "Tastrobox 5 Vint";

/** Every nibble message of the built-in block, in order. */
juce::StringArray builtInNibbles()
{
    // Written out instead of taken from ParameterBlock, so a change to the built-in block fails
    // here as well.
    const char* const bytes = "90 08 08 00 F0 0B B0 40 00 7F F0 0B B0 0B 00 7F F0 0E E0 01 00 00 "
                              "0B B0 01 00 00 0B B0 07 40 00 0B B0 0A 40 00";
    juce::StringArray nibbles;
    // The high nibble goes first, each in a byte of its own: B0 becomes 9F 0B 00.
    for (const auto& byte : juce::StringArray::fromTokens (bytes, " ", {}))
        nibbles.add ("9F 0" + byte.substring (0, 1) + " 0" + byte.substring (1));
    return nibbles;
}
} // namespace

class SendMapping : public KarvoFixture
{
protected:
    void SetUp() override
    {
        KarvoFixture::SetUp();
        log = std::make_shared<SendLog>();
        // The device is listed twice and must still be opened once. Stuck port is listed but
        // refuses to open.
        usePorts (std::make_unique<ordo::test::RecordingPortLayer> (
            juce::StringArray { "Other port", device, device, "Stuck port" }, log, juce::StringArray { "Stuck port" }));
        useSleeper (std::make_unique<ordo::test::RecordingSleeper> (log));
    }

    // Returns the first match, so a test that sends twice has to clear the log in between. Without
    // a match the text is empty.
    juce::String modeSelect()
    {
        for (const auto& message : log->messages())
            if (message.startsWith ("F0"))
                return message;
        return {};
    }

    // Shared with the port layer and the sleeper, so messages and pauses stand in one list in the
    // order they happened and can be read after both are handed over.
    std::shared_ptr<SendLog> log;
};

TEST_F (SendMapping, BuiltInBlockGoesOutAsFortyTwoMessagesWithTheirPauses)
{
    auto& k = link();
    k.setCurrentMode (ControlMode::cubase);
    k.setOutputDeviceName (device);
    ASSERT_TRUE (k.sendMapping (k.getOutputDeviceName()).wasOk());

    juce::StringArray expected { "8F 7F 7F", "F0 1D 03 01 0D 00 02 7F F7", "pause 2", "8F 7F 7F" };
    const auto nibbles = builtInNibbles();
    for (int i = 0; i < nibbles.size(); ++i)
    {
        expected.add (nibbles[i]);
        // A pause follows the 1st, 3rd and so on up to the 37th nibble message, 19 in all.
        if (i % 2 == 0)
            expected.add ("pause 1");
    }
    expected.addArray ({ "8F 7F 7F", "9E 7F 7F", "pause 1" });

    juce::StringArray actual;
    for (const auto& entry : log->entries)
        actual.add (entry.pauseMs > 0 ? "pause " + juce::String (entry.pauseMs) : entry.bytes);
    EXPECT_EQ (actual.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    EXPECT_EQ (log->messages().size(), 42);
    int pauses = 0, blocks = 0;
    for (const auto& entry : log->entries)
    {
        pauses += entry.pauseMs;
        blocks += entry.asBlock ? 1 : 0;
        if (entry.pauseMs == 0)
        {
            EXPECT_EQ (entry.port, device);
        }
    }
    // 2 after the mode-select message, 19 among the nibble messages and 1 at the end make 22.
    EXPECT_EQ (pauses, 22);
    EXPECT_EQ (blocks, 37);
    EXPECT_EQ (log->opened, juce::StringArray { device });
    EXPECT_EQ (log->closedCount, 1);
}

TEST_F (SendMapping, FailuresSendNothing)
{
    // Names are matched exactly: another case or a trailing space is another device.
    const std::pair<const char*, const char*> cases[] = {
        { "", "No device selected" },
        { "tastrobox 5 vint", "tastrobox 5 vint: device does not exist" },
        { "Tastrobox 5 Vint ", "Tastrobox 5 Vint : device does not exist" },
        { "Stuck port", "Stuck port: could not open device" },
    };
    for (const auto& [name, failure] : cases)
    {
        link().setOutputDeviceName (name);
        EXPECT_EQ (link().sendMapping (link().getOutputDeviceName()).getErrorMessage(), failure);
    }
    EXPECT_TRUE (log->entries.empty());
    EXPECT_TRUE (log->opened.isEmpty());
}

TEST_F (SendMapping, AMissingMidiSystemIsTheFailureItself)
{
    auto layer = std::make_unique<ordo::test::FakePortLayer> (juce::StringArray {}, juce::StringArray { device });
    layer->unavailable = "the JACK server is not running";
    // Copied before the layer is moved into the fixture; the pointer still reaches what was sent.
    auto sent = layer->sent;
    usePorts (std::move (layer));

    // The empty name comes second to show that the missing MIDI system is reported ahead of the
    // missing device.
    for (const char* name : { device, "" })
    {
        link().setOutputDeviceName (name);
        EXPECT_EQ (link().sendMapping (link().getOutputDeviceName()).getErrorMessage(),
                   "No MIDI system: the JACK server is not running")
            << name;
    }
    EXPECT_TRUE (sent->empty());
}

TEST_F (SendMapping, APortListChangedSinceItWasReadNeverSendsToAnotherPort)
{
    struct Case
    {
        const char* what;
        juce::StringArray listed, later;
        const char* failure; // empty: sent to the named port
    };
    // The device is at position 0 when listed and at 1, or gone, later. Sending by the remembered
    // position would reach Other port in both cases.
    const Case cases[] = {
        { "gone, another port in its place",
          { device, "Other port" },
          { "Other port" },
          "Tastrobox 5 Vint: could not open device" },
        { "still there, further down the list", { device, "Other port" }, { "Other port", device }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto layer = std::make_unique<ordo::test::ShiftingPortLayer> (juce::StringArray {}, c.listed,
                                                                      juce::StringArray {}, c.later);
        // Stays valid while the fixture holds the layer, so the log is read before the next
        // usePorts().
        auto& shifting = *layer;
        usePorts (std::move (layer));

        link().setOutputDeviceName (device);
        EXPECT_EQ (link().sendMapping (link().getOutputDeviceName()).getErrorMessage(), c.failure);

        const auto sent = ordo::test::FakePortLayer::linesOf (*shifting.sent);
        EXPECT_EQ (sent.size(), juce::String (c.failure).isEmpty() ? 42 : 0);
        for (const auto& line : sent)
            EXPECT_TRUE (line.startsWith (juce::String (device) + ": ")) << line;
    }
}

TEST_F (SendMapping, ModeSelectNamesProductAndMode)
{
    struct Case
    {
        int pid;
        ControlMode mode;
        const char* expected;
    };
    // The product code is split into two 7-bit bytes, high part first: 141 is 1 * 128 + 13, sent
    // as 01 0D, and 2000 is 15 * 128 + 80, sent as 0F 50. Bits above the 14th are dropped, so
    // 16384 + 141 looks like 141 and -1 becomes 7F 7F. The byte before 7F F7 is the mode, for
    // example 02 for Cubase.
    const Case cases[] = {
        { 141, ControlMode::nuendo, "F0 1D 03 01 0D 00 01 7F F7" },
        { 143, ControlMode::logic, "F0 1D 03 01 0F 00 03 7F F7" },
        { 0, ControlMode::samplitude, "F0 1D 03 00 00 00 04 7F F7" },
        { 2000, ControlMode::cubase, "F0 1D 03 0F 50 00 02 7F F7" },
        { 16384 + 141, ControlMode::cubase, "F0 1D 03 01 0D 00 02 7F F7" }, // only 7-bit bytes inside
        { -1, ControlMode::cubase, "F0 1D 03 7F 7F 00 02 7F F7" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ordo::test::hexOf (modeSelectMessage (c.pid, c.mode)), c.expected) << c.pid;

    EXPECT_EQ (ordo::test::hexOf (nibbleMessage (0xB4)), "9F 0B 04");
}

TEST_F (SendMapping, AnnouncesTheModeOfTheCurrentMap)
{
    auto& k = link();
    k.setOutputDeviceName (device);

    // A mode without a map announces Cubase.
    k.setCurrentMode (ControlMode::proTools);
    ASSERT_TRUE (k.sendMapping (k.getOutputDeviceName()).wasOk());
    EXPECT_EQ (modeSelect(), "F0 1D 03 01 0D 00 02 7F F7");

    log->entries.clear();
    k.getModesTree().appendChild (MappingTree (ControlMode::reaper).getTree(), nullptr);
    k.setCurrentMode (ControlMode::reaper);
    // 144 is 1 * 128 + 16, hence 01 10 below; 08 is the mode byte for Reaper.
    k.setPid (144);
    ASSERT_TRUE (k.sendMapping (k.getOutputDeviceName()).wasOk());
    EXPECT_EQ (modeSelect(), "F0 1D 03 01 10 00 08 7F F7");
}

TEST_F (SendMapping, SendsTheEditedBlock)
{
    auto& k = link();
    k.getModesTree().appendChild (MappingTree (ControlMode::userDefined).getTree(), nullptr);
    k.setCurrentMode (ControlMode::userDefined);
    // No recordChange() follows, yet the send has to carry this edit: channel 3 gives status B2,
    // sent as 0B 02.
    MappingTree (k.getCurrentMap()).getControlById (6).setProperty (ids::chan, 3, nullptr);
    k.setOutputDeviceName (device);
    ASSERT_TRUE (k.sendMapping (k.getOutputDeviceName()).wasOk());

    const auto messages = log->messages();
    // Byte 29 of the block is the first knob's status: 3 + 27 leading messages before the first nibble.
    EXPECT_EQ (messages[3 + 28], "9F 0B 02");
    EXPECT_EQ (modeSelect(), "F0 1D 03 01 0D 00 07 7F F7");
}

TEST_F (SendMapping, APortThatDoesNotTakeTheWholeMappingFailsAndLeavesTheKeyboardNotSent)
{
    struct Case
    {
        const char* what;
        int takenBeforeRefusing; // -1: every message taken, but never seen off
        size_t sent;
    };
    // The first refusal ends the transmission: the rest would reach the keyboard as a broken one.
    const Case cases[] = {
        { "refused from the start", 0, 0 },
        { "refused after the mode-select message", 2, 2 },
        { "refused at the closing message", 41, 41 },
        { "taken but never seen off", -1, 42 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto layer = std::make_unique<ordo::test::FakePortLayer> (juce::StringArray {}, juce::StringArray { device });
        if (c.takenBeforeRefusing >= 0)
        {
            layer->refusal->ports.add (device);
            layer->refusal->taken = c.takenBeforeRefusing;
        }
        else
        {
            // All 42 messages go out, but a port that never finishes them counts as failed all the
            // same.
            layer->refusal->stuck.add (device);
        }
        auto sent = layer->sent;
        usePorts (std::move (layer));

        auto& k = link();
        k.setOutputDeviceName (device);
        EXPECT_EQ (k.sendMapping (k.getOutputDeviceName()).getErrorMessage(),
                   juce::String (device) + ": could not open device");
        EXPECT_EQ (sent->size(), c.sent);
        // A partial transmission, or an unconfirmed whole one, must not become the reference for
        // the mark.
        EXPECT_EQ (k.keyboardMark(), EditMarks::Mark::none);
    }

    // The same port taking everything again: sent, and the keyboard up to date.
    usePorts (std::make_unique<ordo::test::FakePortLayer> (juce::StringArray {}, juce::StringArray { device }));
    ASSERT_TRUE (link().sendMapping (device).wasOk());
    EXPECT_EQ (link().keyboardMark(), EditMarks::Mark::same);
}
