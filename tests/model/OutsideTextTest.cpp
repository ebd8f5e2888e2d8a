#include "KarvoFixture.h"

#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "model/SettingsLocation.h"

namespace
{
juce::File fixture (const char* name)
{
    return juce::File (ORDO_TEST_FIXTURES).getChildFile ("model").getChildFile (name);
}
} // namespace

// A processing instruction inside the map followed by text kept the toolkit's XML reader busy for
// ever: the program hung on "Load". Such a file is refused like any other that is not a map.
TEST_F (KarvoFixture, AMappingFileTheXmlReaderCouldNotFinishIsRefused)
{
    auto& k = link();
    const auto modesBefore = k.getModesTree().createCopy();

    const auto result = k.loadMapping (fixture ("instruction-in-content.ordo"));

    EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
    EXPECT_TRUE (k.getModesTree().isEquivalentTo (modesBefore));
}

// Bytes that are not UTF-8 made the reader step past what it had measured. Read as text first,
// they are taken as the toolkit takes any such text (one character per byte).
TEST_F (KarvoFixture, AMappingFileInAnotherEncodingLoadsAsText)
{
    auto& k = link();
    ASSERT_TRUE (k.loadMapping (fixture ("latin1.ordo")).wasOk());
    EXPECT_EQ (k.getCurrentMode(), ControlMode::logic);
    EXPECT_EQ (k.getCurrentMap()[ids::name].toString(), juce::String::fromUTF8 ("caf\xc3\xa9"));
}

// A settings file the property reader would hang on is moved aside: the program starts with its
// defaults, the old file is kept beside the new one, and the next save writes a good file.
TEST_F (KarvoFixture, ASettingsFileTheReaderCouldNotFinishIsSetAsideAndTheDefaultsUsed)
{
    const juce::String damaged (
        "<?xml version=\"1.0\"?><PROPERTIES><?tool x?>oops"
        "<VALUE name=\"modes\" val=\"&lt;modes current=&quot;Logic&quot;/&gt;\"/></PROPERTIES>");
    ASSERT_TRUE (settingsFile().replaceWithText (damaged));

    {
        auto& k = link();
        k.loadSettings();
        EXPECT_EQ (k.getModesTree().getNumChildren(), 4);
        EXPECT_EQ (k.getCurrentMode(), ControlMode::nuendo);
        k.setPid (144);
    }
    restart();

    const auto setAside = settingsFile().getSiblingFile ("Qrel.conf.damaged");
    EXPECT_EQ (setAside.loadFileAsString(), damaged);
    ASSERT_TRUE (ordo::isReadableSettingsFile (settingsFile()));
    auto& k = link();
    k.loadSettings();
    EXPECT_EQ (k.getPid(), 144);
}
