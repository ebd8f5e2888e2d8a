#include "model/WholeFileWrite.h"

#include <gtest/gtest.h>

namespace
{
class WholeFileWrite : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    static std::function<bool (juce::OutputStream&)> writing (const juce::String& text, bool succeeds = true)
    {
        return [text, succeeds] (juce::OutputStream& out)
        { return out.writeText (text, false, false, nullptr) && succeeds; };
    }

    /** Every file in the folder, hidden ones included: nothing may be left beside the target. */
    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (file.getFileName());
        return names;
    }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("ordo-whole-file-" + juce::Uuid().toString());
    const juce::File target = folder.getChildFile ("Qrel.conf");
};
} // namespace

TEST_F (WholeFileWrite, MakesOrReplacesTheFileAndLeavesNothingBeside)
{
    ASSERT_TRUE (ordo::writeFileWhole (target, writing ("first")).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "first");

    ASSERT_TRUE (ordo::writeFileWhole (target, writing ("second, and longer")).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "second, and longer");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Qrel.conf"));
}

TEST_F (WholeFileWrite, AWriteThatFailsLeavesTheOldFileAsItWas)
{
    ASSERT_TRUE (target.replaceWithText ("old"));
    EXPECT_TRUE (ordo::writeFileWhole (target, writing ("half of the new", false)).failed());
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Qrel.conf"));

    const auto missingFolder = folder.getChildFile ("missing").getChildFile ("Qrel.conf");
    EXPECT_TRUE (ordo::writeFileWhole (missingFolder, writing ("new")).failed());
}

// A reader of the old file never sees a mixture, and the file is one or the other. Linux renames
// over the open file; Windows may refuse to replace a file that another program holds open, and
// then the write fails after a few tries with the old file whole.
TEST_F (WholeFileWrite, AReaderHoldingTheOldFileSeesItWhole)
{
    ASSERT_TRUE (target.replaceWithText ("old bytes"));
    juce::FileInputStream reader (target);
    ASSERT_TRUE (reader.openedOk());

    const auto result = ordo::writeFileWhole (target, writing ("new bytes"));
    EXPECT_EQ (reader.readEntireStreamAsString(), "old bytes");
    EXPECT_EQ (target.loadFileAsString(), result.wasOk() ? "new bytes" : "old bytes") << result.getErrorMessage();
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Qrel.conf"));
}
