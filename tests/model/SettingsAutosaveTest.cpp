#include "KarvoFixture.h"

#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "model/SettingsLocation.h"

#include "support/MessageLoop.h"
#include <juce_events/juce_events.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace
{
/** The channel of a control of the Logic map as the settings file on disk holds it, or -1. */
int storedLogicChannel (const juce::File& settingsFile, int controlId)
{
    if (! settingsFile.existsAsFile())
        return -1;
    auto options = ordo::settingsOptions();
    options.doNotSave = true;
    juce::PropertiesFile stored (settingsFile, options);
    auto xml = stored.getXmlValue ("modes");
    if (xml == nullptr)
        return -1;
    const auto modes = juce::ValueTree::fromXml (*xml);
    const auto control = MappingTree (modes.getChildWithProperty (ids::mode, "Logic")).getControlById (controlId);
    return control.hasProperty (ids::chan) ? (int) control[ids::chan] : -1;
}

/** Runs the message loop until the condition holds or a generous limit has passed. */
bool runLoopUntil (const std::function<bool()>& condition)
{
    for (int slice = 0; slice < 300; ++slice)
    {
        if (condition())
            return true;
        ordo::test::runMessageLoop (50);
    }
    return condition();
}

/** What the file system knows the file by, whatever its name: a new file under the old name differs. */
juce::uint64 identityOf (const juce::File& file)
{
#ifdef _WIN32
    const auto handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool known = ::GetFileInformationByHandle (handle, &info) != 0;
    ::CloseHandle (handle);
    return known ? ((juce::uint64) info.nFileIndexHigh << 32) | info.nFileIndexLow : 0;
#else
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (juce::uint64) info.st_ino : 0;
#endif
}
} // namespace

TEST_F (KarvoFixture, AnEditReachesTheSettingsFileWhileTheProgramRuns)
{
    auto& k = link();
    k.loadSettings();
    auto logicKeys = [&k] { return MappingTree (k.getModesTree().getChildWithProperty (ids::mode, "Logic")); };

    logicKeys().getControlById (5).setProperty (ids::chan, 12, nullptr);
    ASSERT_TRUE (runLoopUntil ([this] { return storedLogicChannel (settingsFile(), 5) == 12; }))
        << "the edit never reached the settings file while the link lived";

    // The next save replaces the file by renaming a whole new one over it, never by writing into it.
    const auto firstIdentity = identityOf (settingsFile());
    ASSERT_NE (firstIdentity, 0u);
    logicKeys().getControlById (5).setProperty (ids::chan, 3, nullptr);
    ASSERT_TRUE (runLoopUntil ([this] { return storedLogicChannel (settingsFile(), 5) == 3; }));
    EXPECT_NE (identityOf (settingsFile()), firstIdentity);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1)
        << "a temporary file was left beside the settings";
}

// The file holds only the mappings. Anything else found there (a damaged or hand-made entry) is not
// written back: an entry whose text is not valid UTF-8 would come out of the writer cut short and
// take the mappings after it with it.
TEST_F (KarvoFixture, ASaveKeepsOnlyTheMappingsWhateverElseTheFileHeld)
{
    const juce::String modes (
        "<modes current=\"Logic\" pid=\"144\"><map mode=\"Logic\" name=\"Logic Pro (MCP)\">"
        "<controls><control id=\"5\" kind=\"pedal-and-wheel\" type=\"cc\" chan=\"7\" value=\"1\"/>"
        "</controls></map></modes>");
    {
        // Uncompressed binary properties: two foreign entries whose keys are not UTF-8, then "modes".
        // The toolkit takes the second key for "modes" (it stops reading at the stray byte), so the
        // real entry replaces its value but keeps that key.
        juce::MemoryOutputStream out;
        out.write ("PROP", 4);
        out.writeInt (3);
        const char foreignKey[] = "\xc9\xc0\xc0\xc0 stray";
        out.write (foreignKey, sizeof (foreignKey));
        out.write ("x", 2);
        const char lookalikeKey[] = "modes\x80 stray";
        out.write (lookalikeKey, sizeof (lookalikeKey));
        out.write ("y", 2);
        out.writeString ("modes");
        out.writeString (modes);
        ASSERT_TRUE (settingsFile().replaceWithData (out.getData(), out.getDataSize()));
    }

    {
        auto& k = link();
        k.loadSettings();
        ASSERT_EQ (k.getCurrentMode(), ControlMode::logic);
        k.setPid (145); // an edit, so that the link writes the file
    }
    restart();

    auto options = ordo::settingsOptions();
    options.doNotSave = true;
    juce::PropertiesFile stored (settingsFile(), options);
    const auto keys = stored.getAllProperties().getAllKeys();
    ASSERT_EQ (keys.size(), 1);
    EXPECT_STREQ (keys[0].toRawUTF8(), "modes");
    EXPECT_EQ (storedLogicChannel (settingsFile(), 5), 7) << "the mappings did not survive the save";

    auto& k = link();
    k.loadSettings();
    EXPECT_EQ (k.getPid(), 145);
}
