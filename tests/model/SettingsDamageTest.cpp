#include "KarvoFixture.h"

#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "model/SettingsFile.h"
#include "support/MessageLoop.h"
#include "support/NamedPipe.h"
#include "support/OnDisk.h"

#include <functional>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
/** The bytes of a good settings file that holds the user's maps: Logic current, product code 144. */
juce::MemoryBlock usersSettingsBytes()
{
    juce::ValueTree modes (ids::modes);
    for (auto m : { ControlMode::nuendo, ControlMode::logic })
        modes.appendChild (MappingTree (m).getTree(), nullptr);
    modes.setProperty (ids::current, "Logic", nullptr);
    modes.setProperty (ids::pid, 144, nullptr);
    return ordo::settingsFileData (modes);
}

juce::MemoryBlock firstHalfOf (const juce::MemoryBlock& bytes)
{
    return { bytes.getData(), bytes.getSize() / 2 };
}

/** The bytes of a literal, zero bytes inside it included. */
template<size_t size>
juce::MemoryBlock bytesOfText (const char (&text)[size])
{
    return { text, size - 1 };
}

#ifndef _WIN32
bool isRunByRoot()
{
    return ::geteuid() == 0;
}
#endif

/** Runs the message loop until the condition holds or a generous limit has passed. */
bool loopUntil (const std::function<bool()>& condition)
{
    for (int slice = 0; slice < 500 && ! condition(); ++slice)
        ordo::test::runMessageLoop (20);
    return condition();
}
} // namespace

class SettingsDamage : public KarvoFixture
{
protected:
    /** A start of the program: the settings read, what it tells collected, an edit, and its end. */
    void runTheProgram()
    {
        auto& k = link();
        k.tellSettingsProblemsTo ([this] (const juce::String& text) { told.add (text); });
        k.loadSettings();
        EXPECT_EQ (k.getModesTree().getNumChildren(), 4) << "the defaults are used";
        EXPECT_EQ (k.getCurrentMode(), ControlMode::nuendo);
        k.setPid (145);
        restart();
    }

    juce::StringArray told;
};

// What is left on disk when the settings file is damaged (moved aside, a good file written in its
// place) or cannot be read at the moment (left exactly as it was, and nothing written over it, at
// two starts in a row).
TEST_F (SettingsDamage, ADamagedFileIsKeptAsideAndAnUnreadableOneIsLeftAlone)
{
    struct Case
    {
        const char* what;
        std::function<bool (const juce::File& settingsFile)> make;
        bool damaged;
    };
    auto writing = [] (juce::MemoryBlock bytes)
    { return [bytes] (const juce::File& f) { return f.replaceWithData (bytes.getData(), bytes.getSize()); }; };
#ifndef _WIN32
    std::unique_ptr<ordo::test::NamedPipe> pipe;
#endif
    std::vector<Case> cases = {
        { "garbage", writing (bytesOfText ("not a settings file")), true },
        { "empty", [] (const juce::File& f) { return f.create().wasOk(); }, true },
        { "a valid file cut to half its length", writing (firstHalfOf (usersSettingsBytes())), true },
        { "binary entries cut inside the mappings", writing (bytesOfText ("PROP\1\0\0\0modes\0<modes current=")),
          true },
        { "mappings that are not XML",
          writing (bytesOfText ("<PROPERTIES><VALUE name=\"modes\" val=\"&lt;modes\"/></PROPERTIES>")), true },
        { "a folder", [] (const juce::File& f) { return f.createDirectory().wasOk(); }, false },
#ifndef _WIN32
        { "a named pipe",
          [&pipe] (const juce::File& f)
          {
              pipe = std::make_unique<ordo::test::NamedPipe> (f);
              return pipe->isReady();
          },
          false },
        { "a link to itself", [] (const juce::File& f) { return f.createSymbolicLink (f, true); }, false },
        { "a file whose reading fails (EIO)",
          [] (const juce::File& f) { return juce::File ("/proc/self/mem").createSymbolicLink (f, true); }, false },
#endif
    };
#ifndef _WIN32
    if (! isRunByRoot())
        cases.push_back ({ "a file nobody may read",
                           [] (const juce::File& f)
                           {
                               const auto bytes = usersSettingsBytes();
                               return f.replaceWithData (bytes.getData(), bytes.getSize()) &&
                                      ::chmod (f.getFullPathName().toRawUTF8(), 0) == 0;
                           },
                           false });
#endif

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            child.isSymbolicLink() ? child.deleteFile() : child.deleteRecursively();
        ASSERT_TRUE (c.make (settingsFile()));
        const auto before = ordo::test::describeOnDisk (settingsFile());
        told.clear();

        runTheProgram();
        runTheProgram();

        const auto aside = settingsFile().getSiblingFile ("Qrel.conf.damaged");
        if (c.damaged)
        {
            EXPECT_EQ (ordo::test::namesInFolder (folder), "Qrel.conf,Qrel.conf.damaged");
            EXPECT_EQ (ordo::test::describeOnDisk (aside), before) << "the damaged file is kept as it was";
            const auto read = ordo::readSettingsFile (settingsFile());
            ASSERT_EQ (read.outcome, ordo::SettingsFileRead::Outcome::read);
            ASSERT_NE (read.stored.modes, nullptr);
            EXPECT_EQ (read.stored.modes->getStringAttribute ("pid"), "145") << "a good file took its place";
            ASSERT_EQ (told.size(), 1) << "only the first start found it damaged";
            EXPECT_TRUE (told[0].contains ("kept as Qrel.conf.damaged")) << told[0];
        }
        else
        {
            EXPECT_EQ (ordo::test::namesInFolder (folder), "Qrel.conf");
            EXPECT_EQ (ordo::test::describeOnDisk (settingsFile()), before) << "nothing was written over it";
            ASSERT_EQ (told.size(), 2) << "each start tells it once";
            EXPECT_TRUE (told[0].contains ("could not be read")) << told[0];
        }
    }
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        child.isSymbolicLink() ? child.deleteFile() : child.deleteRecursively();
#ifndef _WIN32
    ASSERT_NE (pipe, nullptr);
    EXPECT_FALSE (pipe->wasReleased()) << "the settings file, a named pipe, was opened";
#endif
}

// The user's maps survive a moment in which their file cannot be read: the next start finds them.
TEST_F (SettingsDamage, MappingsUnreadableForAMomentAreThereAtTheNextStart)
{
#ifdef _WIN32
    GTEST_SKIP() << "the moment is made with a symbolic link";
#else
    const auto usersBytes = usersSettingsBytes();
    const auto kept = folder.getChildFile ("elsewhere.conf");
    ASSERT_TRUE (kept.replaceWithData (usersBytes.getData(), usersBytes.getSize()));
    ASSERT_TRUE (juce::File ("/proc/self/mem").createSymbolicLink (settingsFile(), true));
    runTheProgram();

    ASSERT_TRUE (settingsFile().deleteFile());
    ASSERT_TRUE (kept.moveFileTo (settingsFile()));
    auto& k = link();
    k.loadSettings();
    EXPECT_EQ (k.getCurrentMode(), ControlMode::logic);
    EXPECT_EQ (k.getPid(), 144);
#endif
}

// No copy of a damaged file is ever replaced by a later one.
TEST_F (SettingsDamage, EveryDamagedFileIsKeptUnderANameOfItsOwn)
{
    const auto earlier = settingsFile().getSiblingFile ("Qrel.conf.damaged");
    ASSERT_TRUE (earlier.replaceWithText ("kept from an earlier run"));
    for (const char* damage : { "first damage", "second damage" })
    {
        ASSERT_TRUE (settingsFile().replaceWithText (damage));
        runTheProgram();
    }
    EXPECT_EQ (ordo::test::namesInFolder (folder),
               "Qrel.conf,Qrel.conf.damaged,Qrel.conf.damaged-2,Qrel.conf.damaged-3");
    EXPECT_EQ (earlier.loadFileAsString(), "kept from an earlier run");
    EXPECT_EQ (settingsFile().getSiblingFile ("Qrel.conf.damaged-2").loadFileAsString(), "first damage");
    EXPECT_EQ (settingsFile().getSiblingFile ("Qrel.conf.damaged-3").loadFileAsString(), "second damage");
    ASSERT_EQ (told.size(), 2);
    EXPECT_TRUE (told[1].contains ("kept as Qrel.conf.damaged-3")) << told[1];
}

// A write that fails is told once, not at every change nor at every try, and tried again until it
// succeeds; after a success a new failure is told again. The folder is made unusable by a file in
// its place, which stops root as well.
TEST_F (SettingsDamage, AWriteThatFailsIsToldOnceAndTriedAgain)
{
    ordo::SettingsStore ownStore (ordo::SettingsStore::Access::readAndWrite, 20);
    ownStore.tellProblemsTo ([this] (const juce::String& text) { told.add (text); });
    auto modesWithPid = [] (int pid)
    {
        juce::ValueTree modes (ids::modes);
        modes.setProperty (ids::pid, pid, nullptr);
        return modes;
    };
    auto storedPid = [this]
    {
        const auto read = ordo::readSettingsFile (settingsFile());
        return read.stored.modes != nullptr ? read.stored.modes->getIntAttribute ("pid") : -1;
    };
    auto breakFolder = [this] { return folder.deleteRecursively() && folder.replaceWithText ("in the way"); };
    auto mendFolder = [this] { return folder.deleteFile() && folder.createDirectory().wasOk(); };

    ASSERT_TRUE (breakFolder());
    ownStore.storeModes (modesWithPid (142));
    ASSERT_TRUE (loopUntil ([this] { return told.size() > 0; }));
    EXPECT_TRUE (told[0].contains ("could not be written")) << told[0];
    ownStore.storeModes (modesWithPid (143));
    ordo::test::runMessageLoop (300); // many tries
    EXPECT_EQ (told.size(), 1);

    ASSERT_TRUE (mendFolder());
    EXPECT_TRUE (loopUntil ([&] { return storedPid() == 143; })) << "tried again without another change";

    ASSERT_TRUE (breakFolder());
    ownStore.storeModes (modesWithPid (144));
    EXPECT_TRUE (loopUntil ([this] { return told.size() == 2; })) << "a failure after a success is told again";

    ASSERT_TRUE (mendFolder());
    EXPECT_TRUE (ownStore.writePendingNow().wasOk());
    EXPECT_EQ (storedPid(), 144);
}

// A store that only reads (the command-line tool's) neither moves a damaged file nor writes.
TEST_F (SettingsDamage, AStoreThatOnlyReadsLeavesEveryFileAsItIs)
{
    ASSERT_TRUE (settingsFile().replaceWithText ("garbage"));
    {
        ordo::SettingsStore ownStore (ordo::SettingsStore::Access::readOnly, 20);
        ownStore.tellProblemsTo ([this] (const juce::String& text) { told.add (text); });
        ownStore.storeModes (juce::ValueTree (ids::modes));
        ordo::test::runMessageLoop (100);
        EXPECT_TRUE (ownStore.writePendingNow().wasOk());
    }
    EXPECT_EQ (ordo::test::namesInFolder (folder), "Qrel.conf");
    EXPECT_EQ (settingsFile().loadFileAsString(), "garbage");
    EXPECT_TRUE (told.isEmpty());
}
