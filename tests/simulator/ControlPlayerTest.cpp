/*
 * Checks what a control sends when it is played, at three levels. ControlPlayer::play turns
 * settings, a key range, a control id and a position into MIDI messages or a reason for refusing;
 * SimulatedController adds the mapping it last took and its mode; VirtualMidiBackend carries the
 * result to the open inputs. The helper described makes one comparable string of either outcome.
 * One test also plays controls 1 to 7 under several mappings and asks a ControlRecognizer, built
 * from the same block, which control each message belongs to.
 */
#include "simulator/ControlPlayer.h"
#include "model/ControlRecognizer.h"
#include "simulator/ProtocolBytes.h"
#include "simulator/SimulatedController.h"
#include "simulator/VirtualMidiBackend.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <mutex>

using ordo::simulator::ControlPlayer;
using ordo::simulator::PlayedControl;

namespace
{
// Offsets into the settings bytes where the controls' records begin. In the keys' record +1 is the
// octave and +2 the transposition, both stored with 8 for no change. In the other records +0 is
// the type, +1 the MIDI status and +2 the number sent; for the sustain pedal +3 is the value sent
// when it is up and +4 the value when it is trodden.
constexpr int keysRecord = 0, sustain = 5, expression = 11, pitch = 17, modulation = 22, knobUpper = 27;

// Starts from the factory settings and overwrites only the bytes at the given positions, so that
// each case shows just what it changes.
ControlPlayer::Settings factoryWith (std::initializer_list<std::pair<int, int>> changes)
{
    auto settings = ControlPlayer::factorySettings();
    for (auto [position, value] : changes)
        settings[(size_t) position] = (juce::uint8) value;
    return settings;
}

/** "90 24 64 | 80 24 00", or "refused: <why>". */
juce::String described (const PlayedControl& played)
{
    if (! played.played())
        return "refused: " + played.problem;
    juce::StringArray messages;
    for (const auto& m : played.messages)
        messages.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase());
    return messages.joinIntoString (" | ");
}

// Gives an invalid tree when the fixture does not parse as XML.
juce::ValueTree mapFile (const char* name)
{
    auto xml = juce::parseXML (ordo::test::modelFixture (name));
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
} // namespace

TEST (ControlPlayer, FactorySettingsAreTheBuiltInBlock)
{
    const auto builtIn = ParameterBlock::builtIn().transmittedBytes();
    EXPECT_TRUE (std::equal (builtIn.begin(), builtIn.end(), ControlPlayer::factorySettings().begin()));
}

TEST (ControlPlayer, EachControlSendsWhatItsSettingsSay)
{
    const auto factory = ControlPlayer::factorySettings();
    const ControlPlayer::Keys fortyNine = ControlPlayer::keysOf (143), eightyEight = ControlPlayer::keysOf (145);
    // MIDI data bytes have seven bits, so a stored controller 200 leaves as 200 - 128 = 72, 0x48.
    // The status byte decides the kind of message: with 0xB3 the pitch wheel sends controller
    // messages although its type byte is left alone, and with 0x50, which is no channel message,
    // the control is refused.
    struct Case
    {
        const char* what;
        ControlPlayer::Settings settings;
        ControlPlayer::Keys keys;
        // For control 1 the position is a key's index counted from the lowest key; for the others
        // it is a value from 0 to 127.
        int controlId, position;
        const char* expected; // a prefix, for refusals
    };
    // Key 0 of 49 is note 36, 0x24. Octave 10 and transposition 5 move it by 2 * 12 - 3 = 21 to
    // 57, 0x39, and status 0x92 puts it on channel 3. The same sum with octave 4 takes A0, note
    // 21, down by 48 to -27, which is no MIDI note, so the key is refused.
    const Case cases[] = {
        { "the lowest key of 49, C2", factory, fortyNine, 1, 0, "90 24 64 | 80 24 00" },
        { "the highest key of 49", factory, fortyNine, 1, 48, "90 54 64 | 80 54 00" },
        { "the lowest and highest of 88, A0 and C8", factory, eightyEight, 1, 87, "90 6C 64 | 80 6C 00" },
        { "channel 3, octave +2, transposition -3",
          factoryWith ({ { keysRecord, 0x92 }, { keysRecord + 1, 10 }, { keysRecord + 2, 5 } }), fortyNine, 1, 0,
          "92 39 64 | 82 39 00" },
        { "a key past the last", factory, fortyNine, 1, 49, "refused: the keys are numbered 0 to 48" },
        { "a negative key", factory, fortyNine, 1, -1, "refused: the keys are numbered 0 to 48" },
        { "octave -4 takes A0 below the MIDI notes", factoryWith ({ { keysRecord + 1, 4 } }), eightyEight, 1, 0,
          "refused: key 0, moved by" },

        { "sustain trodden", factory, fortyNine, 2, 127, "B0 40 7F" },
        { "sustain up", factory, fortyNine, 2, 0, "B0 40 00" },
        { "sustain by loosening, trodden", factoryWith ({ { sustain + 3, 127 }, { sustain + 4, 0 } }), fortyNine, 2,
          127, "B0 40 00" },
        { "sustain by loosening, up", factoryWith ({ { sustain + 3, 127 }, { sustain + 4, 0 } }), fortyNine, 2, 0,
          "B0 40 7F" },
        { "a note-type pedal trodden", factoryWith ({ { sustain, 0x09 }, { sustain + 1, 0x92 }, { sustain + 2, 36 } }),
          fortyNine, 2, 127, "92 24 7F" },
        { "and let go, a note-on of velocity 0",
          factoryWith ({ { sustain, 0x09 }, { sustain + 1, 0x92 }, { sustain + 2, 36 } }), fortyNine, 2, 0,
          "92 24 00" },
        { "expression half way", factory, fortyNine, 3, 64, "B0 0B 40" },
        { "pitch wheel centred", factory, fortyNine, 4, 64, "E0 00 40" },
        { "pitch wheel at the bottom", factory, fortyNine, 4, 0, "E0 00 00" },
        { "modulation", factory, fortyNine, 5, 100, "B0 01 64" },
        { "modulation as program change on channel 2",
          factoryWith ({ { modulation, 0x0C }, { modulation + 1, 0xC1 }, { modulation + 2, 9 } }), fortyNine, 5, 42,
          "C1 2A" },
        { "the knob's upper half", factory, fortyNine, 6, 3, "B0 07 03" },
        { "the knob's lower half", factory, fortyNine, 7, 127, "B0 0A 7F" },
        { "a stored controller 200 goes out as 72", factoryWith ({ { knobUpper + 2, 200 } }), fortyNine, 6, 1,
          "B0 48 01" },
        { "the pitch wheel as a controller", factoryWith ({ { pitch + 1, 0xB3 }, { pitch + 2, 5 } }), fortyNine, 4, 9,
          "B3 05 09" },
        { "a status byte that is no channel message", factoryWith ({ { expression, 0x05 }, { expression + 1, 0x50 } }),
          fortyNine, 3, 9, "refused: control 3 sends nothing: its status byte is 0x50" },
        { "a position past 127", factory, fortyNine, 5, 128, "refused: a position is 0 to 127" },
        { "a negative position", factory, fortyNine, 5, -1, "refused: a position is 0 to 127" },
        { "no control 0", factory, fortyNine, 0, 1, "refused: no control has the id 0" },
        { "no control 8", factory, fortyNine, 8, 1, "refused: no control has the id 8" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = described (ControlPlayer::play (c.settings, c.keys, c.controlId, c.position));
        // Comparing the start lets a refusal be checked by its opening words alone; the full text
        // is printed on failure.
        EXPECT_TRUE (result.startsWith (c.expected)) << result;
    }
}

TEST (ControlPlayer, EveryModelHasItsKeysAndAnUnknownOneFortyNine)
{
    // 2000 is the code SimulatedController gives to a port name it does not know; like 0, it falls
    // back to 49 keys.
    const std::pair<int, int> cases[] = { { 141, 25 }, { 142, 37 },  { 143, 49 }, { 144, 61 },
                                          { 145, 88 }, { 2000, 49 }, { 0, 49 } };
    for (auto [code, count] : cases)
        EXPECT_EQ (ControlPlayer::keysOf (code).count, count) << code;
}

// The keyboard's reading of its settings and the editor's reading of the block it sends are
// written apart: every message a control plays must be named after that control.
TEST (ControlPlayer, TheEditorNamesEveryMessageAfterTheControlThatPlayedIt)
{
    auto edited = mapFile ("logic.ordo").createCopy();
    // Each entry sets one property of the control with that id, and entries for the same id add
    // up. They put the keys and a note-type pedal on the same channel, 12, so the channel alone
    // cannot tell the two apart.
    const std::pair<int, std::pair<const char*, juce::var>> edits[] = {
        { 1, { "chan", 12 } },  { 1, { "octave", 11 } },    { 1, { "transposition", 6 } }, { 2, { "type", "note" } },
        { 2, { "chan", 12 } },  { 2, { "value", 10 } },     { 2, { "sustain", 1 } },       { 4, { "type", "program" } },
        { 4, { "chan", 2 } },   { 5, { "type", "pitch" } }, { 5, { "chan", 3 } },          { 6, { "chan", 16 } },
        { 7, { "value", 74 } },
    };
    // A ValueTree is a handle to shared data, so setting a property on the loop's copy changes the
    // edited tree itself.
    for (const auto& [id, edit] : edits)
        for (auto control : edited.getChildWithName ("controls"))
            if ((int) control["id"] == id)
                control.setProperty (edit.first, edit.second, nullptr);

    const std::pair<const char*, juce::ValueTree> maps[] = { { "built-in", {} },
                                                             { "logic.ordo", mapFile ("logic.ordo") },
                                                             { "reaper.ordo", mapFile ("reaper.ordo") },
                                                             { "edited", edited } };
    for (const auto& [what, map] : maps)
    {
        // One block serves both sides: the recognizer is built from it and its bytes become the
        // settings to play by. A mismatch therefore points to how one of the two reads the block,
        // not to different input.
        const auto block = parameterBlockFor (map);
        const ControlRecognizer recognizer (block);
        const auto bytes = block.transmittedBytes();
        ControlPlayer::Settings settings;
        std::copy (bytes.begin(), bytes.end(), settings.begin());

        for (int id = 1; id <= 7; ++id)
            for (int position : { 0, 1, 20, 48, 64, 126, 127 })
            {
                SCOPED_TRACE (juce::String (what) + ", control " + juce::String (id) + " at " +
                              juce::String (position));
                const auto played = ControlPlayer::play (settings, ControlPlayer::keysOf (143), id, position);
                if (id == 1 && position > 48)
                    continue; // past the 49 keys
                ASSERT_TRUE (played.played()) << played.problem;
                // A key plays two messages, note-on and note-off, and both have to lead back to
                // control 1.
                for (const auto& message : played.messages)
                    EXPECT_EQ (recognizer.controlIdOf (message), id) << described (played);
            }
    }
}

TEST (SimulatedController, PlaysByTheLastMappingItTookAndNothingInItsBootloader)
{
    using ordo::simulator::SimulatedController;
    SimulatedController controller ("Tastrobox 3 Vint", {});
    auto feed = [&controller] (const ordo::test::Messages& messages)
    {
        for (const auto& m : messages)
            controller.feed (ordo::test::toMidi (m));
    };

    EXPECT_EQ (described (controller.play (1, 0)), "90 30 64 | 80 30 00"); // 25 keys from C3
    EXPECT_EQ (described (controller.play (1, 25)), "refused: the keys are numbered 0 to 24");

    // The factory bytes with two changes: the keys go to channel 6, 0x95 with 0x85 for the
    // note-off, and the modulation sends controller 74, 0x4A. Later answers then show which
    // mapping is in force.
    auto data = ordo::test::Bytes (ControlPlayer::factorySettings().begin(), ControlPlayer::factorySettings().end());
    data[keysRecord] = 0x95;
    data[modulation + 2] = 74;
    feed (ordo::test::transmission (141, 3, data));
    EXPECT_EQ (described (controller.play (1, 0)), "95 30 64 | 85 30 00");
    EXPECT_EQ (described (controller.play (5, 1)), "B0 4A 01");

    // A transmission broken off is not taken: the controls go on following the last whole one.
    auto broken = ordo::test::transmission (141, 3, ordo::test::Bytes (37, 0x33));
    // 20 messages are the three opening ones and 17 of the 37 data bytes. The lead-in fed next
    // begins anew without the old transmission having been closed.
    broken.resize (20);
    feed (broken);
    feed ({ ordo::test::leadIn() });
    EXPECT_EQ (described (controller.play (5, 1)), "B0 4A 01");

    // The request has to carry this controller's own product code, 141, for the mode to change.
    feed ({ ordo::test::upgradeRequest (141) });
    ASSERT_EQ (controller.getMode(), SimulatedController::Mode::bootloader);
    EXPECT_TRUE (described (controller.play (5, 1)).startsWith ("refused: the keyboard is in firmware-upgrade mode"));
}

TEST (VirtualMidiBackend, AControlPlayedReachesTheInputsOpenOnItsPort)
{
    // Collects each message with the name of the port it came from. The lock keeps delivery and
    // the test's reading of the list apart, and the inbox is declared before the backend so that
    // it outlives the inputs that call it.
    struct Inbox : ordo::midi::MidiInputCallback
    {
        std::mutex mutex;
        juce::StringArray received;
        void handleIncomingMidiMessage (const juce::String& port, const juce::MidiMessage& m) override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            received.add (port + ": " + juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase());
        }
    } inbox;

    ordo::midi::VirtualSetup setup;
    setup.extraPorts.add ("Loop");
    ordo::midi::VirtualMidiBackend backend (setup);
    auto loop = backend.openInput ("Loop", inbox);
    auto input = backend.openInput ("Tastrobox 5 Vint", inbox);
    ASSERT_TRUE (input != nullptr && loop != nullptr);
    loop->start();
    // Opening an input does not make it a listener; starting it does. The Loop input is already
    // started but is not on the keyboard's port, so it does not count.
    EXPECT_EQ (backend.countListeners(), 0);
    input->start();
    EXPECT_EQ (backend.countListeners(), 1);
    EXPECT_EQ (backend.countListeners (1), 0); // there is no second keyboard

    EXPECT_EQ (described (backend.play (4, 64)), "E0 00 40");
    EXPECT_EQ (described (backend.play (1, 12)), "90 30 64 | 80 30 00");
    EXPECT_EQ (described (backend.play (9, 1)), "refused: no control has the id 9 (the ids are 1 to 7)");
    EXPECT_TRUE (described (backend.play (1, 0, 1)).startsWith ("refused: there is no keyboard 1"));
    // Delivery goes on in the background, so the list may be read only once the backend is idle.
    ASSERT_TRUE (backend.waitUntilIdle (5000));

    const std::lock_guard<std::mutex> lock (inbox.mutex);
    // Key 12 of 49 is note 36 + 12 = 48, 0x30. The two refused plays leave nothing here, and
    // nothing has come in through Loop.
    EXPECT_EQ (inbox.received.joinIntoString ("\n"), "Tastrobox 5 Vint: E0 00 40\n"
                                                     "Tastrobox 5 Vint: 90 30 64\n"
                                                     "Tastrobox 5 Vint: 80 30 00");
}
