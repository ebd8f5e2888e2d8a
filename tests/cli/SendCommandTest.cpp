/*
 * Calls runSend() directly, with ports chosen through environment variables as in a normal start
 * of the program. The simulated controller leaves two files behind: a capture of the messages and
 * a JSON state, from which the tests read what arrived. The environment has to be complete before
 * the first send(), since that call creates the context. Later calls reuse the context with its
 * model stopped, unless a test drops it to have new variables read.
 */
#include "cli/CommandLineTool.h"
#include "cli/Commands.h"
#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/SettingsLocation.h"
#include "support/Environment.h"
#include "support/Fixtures.h"
#include "support/PrivateSettingsFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

/** The send command against the simulated controller, with its own settings, capture and state files. */
class SendCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (settings.isReady());
        // Both file variables point into the private folder, so tests share neither a capture nor
        // a controller state.
        ordo::test::setEnvironment ("ORDO_MIDI", "virtual");
        ordo::test::setEnvironment ("ORDO_MIDI_CAPTURE", capture().getFullPathName().toRawUTF8());
        ordo::test::setEnvironment ("ORDO_VIRTUAL_STATE", state().getFullPathName().toRawUTF8());
        // A device name left by an earlier test would rename the simulated port that these tests
        // address.
        ordo::test::unsetEnvironment ("ORDO_VIRTUAL_DEVICE");
        context = nullptr;
    }

    void TearDown() override
    {
        // The context goes first, while its environment and folder still exist. Left to the
        // destructor it would outlive the settings folder, because members are destroyed in
        // reverse order of declaration.
        context = nullptr;
        for (auto name : { "ORDO_MIDI", "ORDO_MIDI_CAPTURE", "ORDO_VIRTUAL_STATE" })
            ordo::test::unsetEnvironment (name);
    }

    int send (juce::StringArray words)
    {
        // The two names are the options that runSend() is given here. Other words, such as the
        // mapping file, stay positional.
        auto args = ordo::cli::Arguments::parse (words, { "port", "product" });
        EXPECT_TRUE (args.has_value());
        // As a run of the tool: a model started afresh over the ports as the environment gives them.
        if (context == nullptr)
            context = ordo::cli::createProgramContext();
        else
            context->stopModel();
        // -1 is no exit status that a test expects, so words that cannot be parsed fail the
        // caller's check as well.
        return args ? ordo::cli::runSend (*args, *context) : -1;
    }

    juce::File capture() const { return folder.getChildFile ("capture.txt"); }
    juce::File state() const { return folder.getChildFile ("state.json"); }

    std::unique_ptr<ordo::startup::ProgramContext> context;
    ordo::test::PrivateSettingsFolder settings { "ordo-send-test-" };
    const juce::File folder = settings.getFile();
};

TEST_F (SendCommand, SendsTheLoadedMappingToTheSimulatedController)
{
    ASSERT_EQ (send ({ ordo::test::modelFixture ("logic.ordo").getFullPathName(), "--port", "Tastrobox 5 Vint",
                       "--product", "143" }),
               0);

    // The trailing line break is trimmed first, so that it cannot add to the count of captured
    // lines.
    juce::StringArray lines;
    lines.addLines (capture().loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 42);
    for (const auto& line : lines)
        EXPECT_TRUE (line.contains ("\tout\tTastrobox 5 Vint\t")) << line;
    // Index 1 is the second message captured. F0 and F7 are the MIDI bytes that open and close a
    // system exclusive message.
    EXPECT_TRUE (lines[1].endsWith ("\tF0 1D 03 01 0F 00 03 7F F7"));

    // This is the receiving side: the values come from the controller's state, not from what the
    // tool claims to have sent.
    const auto decoded = juce::JSON::parse (state());
    EXPECT_EQ ((int) decoded["product"], 143);
    EXPECT_EQ ((int) decoded["controlMode"], 3);
    EXPECT_EQ ((int) decoded["transmissions"], 1);
    // The second argument puts the whole array on one line, which gives the ", " between the
    // numbers.
    EXPECT_EQ (juce::JSON::toString (decoded["block"], true),
               "[144, 8, 8, 0, 240, 11, 176, 64, 0, 127, 240, 9, 148, 60, 0, 127, 240, 14, 224, 0, 0, 0, "
               "11, 176, 1, 0, 0, 11, 176, 7, 64, 0, 11, 176, 10, 64, 0]");
}

TEST_F (SendCommand, ProductCodeFromTheOptionElseThePortNameElseTheSettings)
{
    struct Case
    {
        const char* what;
        const char* storedPid; // nullptr: no settings file
        const char* port;
        const char* product; // nullptr: no --product
        int expected;
    };
    // The stored 142 differs from each code that a name or option gives, so the result shows which
    // source won. "Tastrobox 8 Vint" gives 145 over the stored 142, and "--product 143" beats
    // both. With no source at all the code is 141.
    const Case cases[] = {
        { "the port name gives the model", "142", "Tastrobox 8 Vint", nullptr, 145 },
        { "--product wins over the port name", "142", "Tastrobox 8 Vint", "143", 143 },
        { "a name that gives no model leaves the stored code", "142", "USB MIDI Keyboard", nullptr, 142 },
        { "a family name of no known model leaves the stored code", "142", "Tastrobox 7 Vint", nullptr, 142 },
        { "nothing stored", nullptr, "USB MIDI Keyboard", nullptr, 141 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both files go before each case, so neither a stored code nor a controller state can
        // carry over from the one before.
        ordo::settingsFilePath().deleteFile();
        state().deleteFile();
        if (c.storedPid != nullptr)
        {
            // The properties file saves when it is destroyed at the end of this block, so the
            // settings are on disk before they are read below.
            juce::PropertiesFile stored (ordo::settingsFilePath(), ordo::settingsOptions());
            stored.setValue ("modes", "<modes current=\"Nuendo\" pid=\"" + juce::String (c.storedPid) +
                                          "\"><map mode=\"Nuendo\" name=\"Nuendo (MCP)\"/></modes>");
        }
        // For the case with nothing stored this is empty, and it must still be so after the send.
        const auto settingsBefore = ordo::settingsFilePath().loadFileAsString();

        // Set before the context is dropped and made again in send(), since the old context would
        // keep the previous device name.
        ordo::test::setEnvironment ("ORDO_VIRTUAL_DEVICE", c.port);
        context = nullptr;
        juce::StringArray words { ordo::test::modelFixture ("reaper.ordo").getFullPathName(), "--port", c.port };
        if (c.product != nullptr)
            words.addArray (juce::StringArray { "--product", c.product });
        ASSERT_EQ (send (words), 0);

        const auto decoded = juce::JSON::parse (state());
        EXPECT_EQ ((int) decoded["product"], c.expected);
        EXPECT_EQ ((int) decoded["controlMode"], 8);
        // Used, never rewritten: sending a file does not make it the stored mapping.
        EXPECT_EQ (ordo::settingsFilePath().loadFileAsString(), settingsBefore);
    }
    // TearDown() does not remove this variable. Should an assertion leave the test early, the next
    // SetUp() clears it.
    ordo::test::unsetEnvironment ("ORDO_VIRTUAL_DEVICE");
}

TEST_F (SendCommand, FailuresAndUsageErrors)
{
    const auto mapping = ordo::test::modelFixture ("logic.ordo").getFullPathName();
    struct Case
    {
        juce::StringArray words;
        int status;
    };
    // Port names are matched with their case, so the lower-case name finds no port and fails with
    // 1, as does a mapping file with a foreign root. A product that is not a number, or is empty,
    // is a usage error and gives 2.
    const Case cases[] = {
        { { mapping, "--port", "tastrobox 5 vint" }, 1 },
        { { ordo::test::modelFixture ("foreign-root.ordo").getFullPathName(), "--port", "Tastrobox 5 Vint" }, 1 },
        { { mapping, "--port", "Tastrobox 5 Vint", "--product", "14x" }, 2 },
        { { mapping, "--port", "Tastrobox 5 Vint", "--product", "" }, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (send (c.words), c.status) << c.words.joinIntoString (" ");

    // The capture file may exist, but it has to be empty.
    EXPECT_FALSE (capture().exists() && capture().getSize() > 0) << "nothing was sent";
    EXPECT_FALSE (ordo::settingsFilePath().exists());
}
