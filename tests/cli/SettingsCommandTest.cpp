/*
 * Checks that the "settings" command prints the stored modes as XML and leaves the file as it was.
 * Each test prepares the settings file in a private folder, runs the tool in a fresh context, and
 * then compares both the output and the file. Nothing stored counts as success with empty output,
 * while a file from which no modes can be read is a failure that names its path.
 */
#include "cli/CommandLineTool.h"
#include "cli/ToolContext.h"
#include "model/Karvo.h"
#include "model/SettingsLocation.h"
#include "support/Fixtures.h"
#include "support/PrivateSettingsFolder.h"

#include <gtest/gtest.h>

namespace
{
struct SettingsRun
{
    int status;
    juce::String out, err;
};

/** The tool's run, with what it printed as text to search. */
SettingsRun runSettingsTool (const juce::StringArray& args)
{
    // The run has a context of its own, so it must read the settings from disk and cannot rely on
    // what a test holds in memory.
    const auto run = ordo::test::runToolAlone (args);
    return { run.status, juce::String (run.out), juce::String (run.err) };
}

class SettingsCommand : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (settings.isReady()); }

    // The path at which the program looks for its settings while the private folder is in force.
    // Tests write here directly to stand in for a damaged or edited file.
    juce::File settingsFile() const { return settings.getFile().getChildFile ("Qrel.conf"); }

    ordo::test::PrivateSettingsFolder settings { "ordo-settings-command-test-" };
};
} // namespace

TEST_F (SettingsCommand, NoSettingsFilePrintsNothingAndCreatesNone)
{
    const auto run = runSettingsTool ({ "settings" });
    EXPECT_EQ (run.status, 0) << run.err;
    EXPECT_TRUE (run.out.isEmpty()) << run.out;
    EXPECT_TRUE (run.err.isEmpty()) << run.err;
    // Reading must not leave an empty or default file behind.
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (SettingsCommand, PrintsTheStoredModesAsXmlAndLeavesTheFileAlone)
{
    {
        // Constructed without the choices that ToolContext makes, so this context does write its
        // settings when it is destroyed. The block has to end before the file is examined.
        ordo::startup::ProgramContext program (std::make_unique<ordo::test::SwappablePortLayer>());
        auto& link = program.link();
        link.setPid (144);
        link.setCurrentMode (ControlMode::logic);
        // Changes one value deep inside the tree, so that the comparison below covers the nested
        // controls as well as the attributes at the top. The null argument means that no undo
        // manager records it.
        link.getModesTree().getChild (2).getChild (0).getChild (4).setProperty ("chan", 12, nullptr);
    } // writes the settings, as the program does when it ends
    ASSERT_TRUE (settingsFile().existsAsFile());
    const auto before = settingsFile().loadFileAsString();
    // The time is kept beside the text because writing the same text again would leave the content
    // equal.
    const auto modifiedBefore = settingsFile().getLastModificationTime();

    const auto run = runSettingsTool ({ "settings" });

    EXPECT_EQ (run.status, 0) << run.err;
    auto printed = juce::parseXML (run.out);
    ASSERT_NE (printed, nullptr) << run.out;
    // Reads the file with the program's own options, independently of the command, to have
    // something to compare its output with.
    auto stored = juce::PropertiesFile (settingsFile(), ordo::settingsOptions()).getXmlValue ("modes");
    ASSERT_NE (stored, nullptr);
    // False means that the order of attributes counts too, so the output has to match the stored
    // element closely.
    EXPECT_TRUE (printed->isEquivalentTo (stored.get(), false)) << run.out;
    EXPECT_EQ (printed->getStringAttribute ("current"), "Logic");
    EXPECT_EQ (printed->getStringAttribute ("pid"), "144");
    EXPECT_EQ (printed->getNumChildElements(), 4);
    EXPECT_TRUE (run.out.endsWithChar ('\n'));

    EXPECT_EQ (settingsFile().loadFileAsString(), before);
    EXPECT_EQ (settingsFile().getLastModificationTime(), modifiedBefore);
}

TEST_F (SettingsCommand, ASettingsFileWithoutModesIsAFailureThatNamesIt)
{
    struct Case
    {
        const char* what;
        // A std::string carries its length and takes bytes that are not UTF-8, so the comparison
        // after the run is exact.
        std::string content; // the file's bytes
    };
    const Case cases[] = {
        { "not a settings file", "garbage" },
        { "no modes key", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"other\" val=\"1\"/></PROPERTIES>" },
        { "modes that are not XML",
          "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"modes\" val=\"oops\"/></PROPERTIES>" },
        // Files the toolkit's property reader would never finish reading.
        { "an instruction in the content", "<?xml version=\"1.0\"?><PROPERTIES><?x?>t</PROPERTIES>" },
        { "not UTF-8", "<PROPERTIES><VALUE name=\"caf\xe9\" val=\"\xe1<?x?>\"/></PROPERTIES>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case replaces the whole file, so nothing of the previous content remains.
        ASSERT_TRUE (settingsFile().replaceWithData (c.content.data(), c.content.size()));
        const auto run = runSettingsTool ({ "settings" });
        EXPECT_EQ (run.status, 1);
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
        // With the path in the message, the user can find the file that needs attention.
        EXPECT_TRUE (run.err.contains (settingsFile().getFullPathName())) << run.err;
        juce::MemoryBlock after;
        // Loading would fail if the command had moved the damaged file aside.
        ASSERT_TRUE (settingsFile().loadFileAsData (after)) << "the file must stay where it is";
        EXPECT_EQ (std::string (static_cast<const char*> (after.getData()), after.getSize()), c.content)
            << "the file must never be written";
    }
}

// A hand-edited file with a few words inside a map crashed this command and the program. It shows
// the mappings as the program reads them: the words, which mean nothing to a map, are not shown.
TEST_F (SettingsCommand, AHandEditedFileIsShownAsTheProgramReadsIt)
{
    ASSERT_TRUE (ordo::test::modelFixture ("text-in-map.conf").copyFileTo (settingsFile()));
    const auto before = settingsFile().loadFileAsString();

    const auto run = runSettingsTool ({ "settings" });

    EXPECT_EQ (run.status, 0) << run.err;
    EXPECT_FALSE (run.out.contains ("my note")) << run.out;
    auto printed = juce::parseXML (run.out);
    ASSERT_NE (printed, nullptr) << run.out;
    EXPECT_EQ (printed->getStringAttribute ("current"), "Logic");
    // Takes the first child of each name on the way down: the first map, its controls, then the
    // first control. The note in the fixture must not hide this element.
    const auto* control = printed->getChildByName ("map")->getChildByName ("controls")->getChildByName ("control");
    ASSERT_NE (control, nullptr) << run.out;
    EXPECT_EQ (control->getStringAttribute ("chan"), "3");
    EXPECT_EQ (settingsFile().loadFileAsString(), before);
}
