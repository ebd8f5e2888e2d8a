/*
 * Runs the monitor command over a simulated keyboard in the same process and checks how it names
 * messages, how it ends and what it refuses. The command blocks the test's thread while it
 * listens, so a second thread, started beforehand by onceListening, plays the keys or sends the
 * signal. Each line of output is a name, a tab and the message bytes in hex. Names follow the
 * stored current map, or the built-in mapping if nothing is stored.
 */
#include "cli/CommandLineTool.h"
#include "cli/ToolContext.h"
#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/ParameterBlock.h"
#include "model/SettingsLocation.h"
#include "simulator/ProtocolBytes.h"
#include "simulator/VirtualMidiBackend.h"
#include "support/FakePortLayer.h"
#include "support/PrivateSettingsFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{
using Output = ordo::test::ToolOutput;

Output runToolWith (const juce::StringArray& args, ordo::test::ToolContext& tool)
{
    return ordo::test::runToolCapturing (args, tool);
}

// Logic is the current mode: its keys on channel 3, its sustain pedal controller 65 on channel 2.
const char* const storedModes = "<modes current=\"Logic\" pid=\"143\">"
                                "<map mode=\"Cubase\" name=\"Cubase (MCP)\"/>"
                                "<map mode=\"Logic\" name=\"Logic Pro (MCP)\"><controls>"
                                "<control id=\"1\" kind=\"piano\" type=\"note\" chan=\"3\" value=\"0\" octave=\"8\"/>"
                                "<control id=\"2\" kind=\"pedal-and-wheel\" type=\"cc\" chan=\"2\" value=\"65\"/>"
                                "<control id=\"3\" kind=\"pedal-and-wheel\" type=\"note\" chan=\"5\" value=\"60\"/>"
                                "<control id=\"4\" kind=\"pedal-and-wheel\" type=\"pitch\" chan=\"1\" value=\"0\"/>"
                                "<control id=\"5\" kind=\"pedal-and-wheel\" type=\"cc\" chan=\"1\" value=\"1\"/>"
                                "<control id=\"6\" kind=\"jog-wheel\" type=\"cc\" chan=\"1\" value=\"7\"/>"
                                "<control id=\"7\" kind=\"jog-wheel\" type=\"cc\" chan=\"1\" value=\"10\"/>"
                                "</controls></map></modes>";
} // namespace

/** The monitor over the in-process simulated keyboard, with settings of its own. */
class MonitorCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (settings.isReady());
        auto layer = std::make_unique<ordo::midi::VirtualMidiBackend> (ordo::midi::VirtualSetup {});
        // Taken before the layer is moved into the tool. The pointer does not own the keyboard and
        // must not be used once usePorts has been given another layer.
        keyboard = layer.get();
        tool.usePorts (std::move (layer));
    }

    void TearDown() override { tool.usePorts (nullptr); }

    Output runTool (const juce::StringArray& args) { return runToolWith (args, tool); }

    /** Waits on another thread until the monitor listens, then does what the test asks. */
    std::thread onceListening (std::function<void()> action)
    {
        // action is copied into the thread because the parameter is gone once this method returns.
        // The caller has to join the thread before the fixture goes away, as it reads keyboard.
        return std::thread (
            [this, action]
            {
                // Looks every 10 ms for up to about ten seconds. Anything played before a listener
                // is there would be missing from the output.
                for (int i = 0; i < 1000 && keyboard->countListeners() == 0; ++i)
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
                action();
            });
    }

    // Declared before the tool, so the private settings folder is in place first and is destroyed
    // last.
    ordo::test::PrivateSettingsFolder settings { "ordo-monitor-test-" };
    ordo::midi::VirtualMidiBackend* keyboard = nullptr;
    ordo::test::ToolContext tool;
};

TEST_F (MonitorCommand, NamesWhatTheKeyboardPlaysByTheStoredCurrentMap)
{
    {
        // PropertiesFile writes unsaved values when it is destroyed, so this scope has to close
        // before the file is read below.
        juce::PropertiesFile stored (ordo::settingsFilePath(), ordo::settingsOptions());
        stored.setValue ("modes", storedModes);
    }
    const auto settingsBefore = ordo::settingsFilePath().loadFileAsString();

    auto xml = juce::parseXML (storedModes);
    // Child 0 is the Cubase map and child 1 the Logic map, the one that storedModes marks as
    // current.
    const auto storedBlock = parameterBlockFor (juce::ValueTree::fromXml (*xml).getChild (1));
    const auto storedBytes = storedBlock.transmittedBytes();

    auto player = onceListening (
        [this, storedBytes]
        {
            // Still on its factory settings, the pedal sends controller 64 on channel 1: nothing
            // the stored map sends.
            keyboard->play (2, 127);

            // Sent the stored mapping, the keyboard's controls send what the stored map says.
            auto out = keyboard->openOutput ("Tastrobox 5 Vint");
            // The product number is the pid of storedModes. The block goes out as the messages of
            // a transmission, since the keyboard takes its new settings over MIDI.
            for (const auto& m :
                 ordo::test::transmission (143, 2, ordo::test::Bytes (storedBytes.begin(), storedBytes.end())))
                out->sendMessageNow (ordo::test::toMidi (m));
            // The same pedal with the same value as before the transmission, so the difference
            // between the first two output lines comes from the mapping alone.
            keyboard->play (2, 127);
            keyboard->play (1, 0);
            keyboard->play (4, 64);
        });
    // The two seconds have to cover all that the player thread does, because the monitor stops by
    // itself after them.
    const auto result = runTool ({ "monitor", "--port", "Tastrobox 5 Vint", "--seconds", "2" });
    player.join();

    EXPECT_EQ (result.status, 0);
    EXPECT_EQ (result.err, "");
    // The low half of the first byte is the channel less one. B0 40 7F is controller 64 on channel
    // 1, which the stored map lacks, hence "other"; B1 41 7F is controller 65 on channel 2, the
    // stored pedal. One key press gives two lines, note 36 on (92) and off (82) on channel 3.
    // Pitch 64 goes into the high data byte, giving 00 40, the centre.
    EXPECT_EQ (result.out, "other\tB0 40 7F\n"
                           "Sus\tB1 41 7F\n"
                           "Keys\t92 24 64\n"
                           "Keys\t82 24 00\n"
                           "Pitch\tE0 00 40\n");
    EXPECT_EQ (ordo::settingsFilePath().loadFileAsString(), settingsBefore) << "the monitor never writes the settings";
}

TEST_F (MonitorCommand, WithoutStoredSettingsItNamesByTheBuiltInMapping)
{
    auto player = onceListening ([this] { keyboard->play (5, 3); });
    const auto result = runTool ({ "monitor", "--port", "Tastrobox 5 Vint", "--seconds", "1" });
    player.join();

    EXPECT_EQ (result.status, 0);
    // Controller 1 on channel 1 with the value 3 that was played.
    EXPECT_EQ (result.out, "Mod\tB0 01 03\n");
    // Falling back to the built-in mapping must not create a settings file.
    EXPECT_FALSE (ordo::settingsFilePath().exists());
}

TEST_F (MonitorCommand, EndsWithSuccessOnSigterm)
{
    // Windows' console has Ctrl+C where Linux has SIGTERM.
#ifdef _WIN32
    auto stopper = onceListening ([] { ::GenerateConsoleCtrlEvent (CTRL_C_EVENT, 0); });
#else
    // The tool runs inside the test process, so the signal goes to that process. Waiting for a
    // listener keeps it from arriving before the monitor has started.
    auto stopper = onceListening ([] { ::kill (::getpid(), SIGTERM); });
#endif
    // Without --seconds only the signal ends the monitor. That is its normal end and gives status
    // 0, whereas a cancelled catalogue request gives 1.
    const auto result = runTool ({ "monitor", "--port", "Tastrobox 5 Vint" });
    stopper.join();

    EXPECT_EQ (result.status, 0);
    EXPECT_EQ (result.out, "");
}

TEST_F (MonitorCommand, UsageErrorsAndFailures)
{
    struct Case
    {
        juce::StringArray args;
        int status;
        const char* err; // the first line on standard error
    };
    // -1 is refused although it is a whole number, while 0 seconds is accepted. Port names are
    // case-sensitive, and an unknown one is a failure with status 1, not a usage error.
    const Case cases[] = {
        { { "monitor" }, 2, "usage: vint-ordo-cli ports" },
        { { "monitor", "Tastrobox 5 Vint" }, 2, "usage: vint-ordo-cli ports" },
        { { "monitor", "--port", "Tastrobox 5 Vint", "--seconds", "soon" },
          2,
          "--seconds needs a whole number of seconds, not \"soon\"" },
        { { "monitor", "--port", "Tastrobox 5 Vint", "--seconds", "-1" },
          2,
          "--seconds needs a whole number of seconds, not \"-1\"" },
        { { "monitor", "--port", "tastrobox 5 vint" }, 1, "tastrobox 5 vint: device does not exist" },
        { { "monitor", "--port", "Tastrobox 5 Vint", "--seconds", "0" }, 0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto result = runTool (c.args);
        EXPECT_EQ (result.status, c.status);
        EXPECT_EQ (result.out, "");
        // Only the first line is compared, as the usage text may run on. For empty output the
        // index lies past the end, where StringArray returns an empty string, so the last row fits
        // too.
        EXPECT_EQ (juce::StringArray::fromLines (result.err)[0], c.err);
    }

    // The fake layer lists the wanted port, so the failure can only come from its availability,
    // whose reason must reach the user.
    auto layer =
        std::make_unique<ordo::test::FakePortLayer> (juce::StringArray { "Tastrobox 5 Vint" }, juce::StringArray {});
    layer->availability = juce::Result::fail ("the JACK server is not running");
    tool.usePorts (std::move (layer));
    const auto missing = runTool ({ "monitor", "--port", "Tastrobox 5 Vint", "--seconds", "0" });
    EXPECT_EQ (missing.status, 1);
    EXPECT_EQ (missing.err, "No MIDI system: the JACK server is not running\n");
}
