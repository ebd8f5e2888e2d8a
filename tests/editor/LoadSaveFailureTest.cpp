#include "PanelTestSupport.h"
#include "model/Identifiers.h"
#include "support/Fixtures.h"
#include "support/NamedPipe.h"
#include "support/OnDisk.h"

#include <filesystem>
#include <memory>

using editortest::PanelTest;

namespace
{
/** A file of the test's own with the first half of a good mapping file's bytes. */
juce::File mappingCutInHalf (const juce::File& place)
{
    juce::MemoryBlock whole;
    ordo::test::modelFixture ("logic.ordo").loadFileAsData (whole);
    place.replaceWithData (whole.getData(), whole.getSize() / 2);
    return place;
}
} // namespace

// Every file "Load File" cannot take says so in a box, at once, and changes nothing: the user
// would otherwise take the unchanged mapping for the file's.
TEST_F (PanelTest, ALoadThatFailsSaysSoAndChangesNothing)
{
    auto panel = makePanel();
    choose (panel->getModeBox(), 3);
    click (*panel, panel->getSurface().getControl (MixerSection::expressionInput));
    choose (panel->getChannelBox(), 4);
    const auto modesBefore = link().getModesTree().createCopy();

    const auto empty = settingsDir.getChildFile ("empty.ordo");
    ASSERT_TRUE (empty.replaceWithText (""));
    const auto oversized = settingsDir.getChildFile ("oversized.ordo");
    ASSERT_TRUE (oversized.replaceWithText ("<map mode=\"Logic\">"));
    std::filesystem::resize_file (oversized.getFullPathName().toStdString(), 50 * 1024 * 1024); // sparse
    const auto folder = settingsDir.getChildFile ("folder.ordo");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    std::vector<std::pair<const char*, juce::File>> files = {
        { "empty", empty },
        { "garbage", ordo::test::modelFixture ("not-xml.ordo") },
        { "cut in half", mappingCutInHalf (settingsDir.getChildFile ("half.ordo")) },
        { "50 MB", oversized },
        { "a folder", folder },
        { "missing", settingsDir.getChildFile ("missing.ordo") },
    };
#ifndef _WIN32
    const ordo::test::NamedPipe pipe (settingsDir.getChildFile ("x.ordo"));
    ASSERT_TRUE (pipe.isReady());
    files.push_back ({ "a named pipe", pipe.getFile() });
#endif

    for (const auto& [what, file] : files)
    {
        SCOPED_TRACE (what);
        script.warnings.clear();
        script.fileToLoad = file;
        click (*panel, panel->getLoadButton());
        EXPECT_EQ (script.warnings, juce::StringArray ("Load Mapping: Could not load mapping data"));
        EXPECT_TRUE (link().getModesTree().isEquivalentTo (modesBefore));
        EXPECT_EQ (link().getCurrentMode(), ControlMode::logic);
        EXPECT_EQ (selectedText (panel->getChannelBox()), "4");
    }
#ifndef _WIN32
    EXPECT_FALSE (pipe.wasReleased()) << "the load opened the pipe and waited for a writer";
#endif

    // A good file after them loads without a word.
    script.warnings.clear();
    script.fileToLoad = ordo::test::modelFixture ("logic.ordo");
    click (*panel, panel->getLoadButton());
    EXPECT_TRUE (script.warnings.isEmpty()) << script.warnings.joinIntoString ("\n");
}

// A save that fails says which failure it was; the file saved before stays as it was.
TEST_F (PanelTest, ASaveThatFailsSaysSoAndLeavesTheOldFile)
{
    auto panel = makePanel();
    const auto saved = settingsDir.getChildFile ("saved.ordo");
    script.fileToSave = saved;
    click (*panel, panel->getSaveButton());
    ASSERT_TRUE (script.warnings.isEmpty()) << script.warnings.joinIntoString ("\n");
    const auto before = ordo::test::describeOnDisk (saved);

    // A place where nothing can be written, by root either.
#ifndef _WIN32
    script.fileToSave = juce::File ("/proc/self/saved.ordo");
    click (*panel, panel->getSaveButton());
    EXPECT_EQ (script.warnings, juce::StringArray ("Save Mapping: Failed to write mapping file"));
    EXPECT_FALSE (script.fileToSave.exists());
#endif

    // A mode without a map has nothing to save.
    script.warnings.clear();
    script.fileToSave = saved;
    link().setCurrentMode (ControlMode::proTools);
    click (*panel, panel->getSaveButton());
    EXPECT_EQ (script.warnings, juce::StringArray ("Save Mapping: Could not save current mapping to disk"));
    EXPECT_EQ (ordo::test::describeOnDisk (saved), before);
}

// A settings file that cannot be read at start, and a write of the settings that fails while the
// editor runs, are each told once in a box.
TEST_F (PanelTest, SettingsThatCannotBeReadOrWrittenAreTold)
{
    context->stopModel();
    ASSERT_TRUE (settingsDir.getChildFile ("Qrel.conf").deleteFile());
    ASSERT_TRUE (settingsDir.getChildFile ("Qrel.conf").createDirectory().wasOk());
    context->link();
    {
        auto panel = makePanel();
        EXPECT_TRUE (dispatchUntil ([this] { return script.warnings.size() > 0; }));
        settle();
        ASSERT_EQ (script.warnings.size(), 1);
        EXPECT_TRUE (script.warnings[0].startsWith ("Settings: The settings file ")) << script.warnings[0];
        EXPECT_TRUE (script.warnings[0].contains ("could not be read")) << script.warnings[0];
    }

    // A folder that cannot be made, because a file is in its place.
    script.warnings.clear();
    ASSERT_TRUE (settingsDir.getChildFile ("Qrel.conf").deleteRecursively());
    context->stopModel();
    context->link();
    auto panel = makePanel();
    ASSERT_TRUE (settingsDir.deleteRecursively());
    ASSERT_TRUE (settingsDir.replaceWithText ("in the way"));
    click (*panel, panel->getSurface().getControl (MixerSection::pitchWheel));
    choose (panel->getChannelBox(), 5);
    EXPECT_TRUE (dispatchUntil ([this] { return script.warnings.size() > 0; }));
    settle();
    ASSERT_EQ (script.warnings.size(), 1);
    EXPECT_TRUE (script.warnings[0].startsWith ("Settings: The settings could not be written to "))
        << script.warnings[0];

    ASSERT_TRUE (settingsDir.deleteFile());
    ASSERT_TRUE (settingsDir.createDirectory().wasOk());
}
