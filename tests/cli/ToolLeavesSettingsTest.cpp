/*
 * Puts different things in the place of the settings file, from good data to links that cannot be
 * read, and checks that the tool's commands leave them as found. The tool talks to a simulated
 * keyboard in the same process, so sending and monitoring really run. A description of the file is
 * taken before the commands and compared after each of them, together with the names in the
 * folder. A last test covers a mapping argument that is a named pipe.
 */
#include "cli/CommandLineTool.h"
#include "cli/ToolContext.h"
#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "model/SettingsFile.h"
#include "simulator/VirtualMidiBackend.h"
#include "support/Fixtures.h"
#include "support/NamedPipe.h"
#include "support/OnDisk.h"
#include "support/PrivateSettingsFolder.h"

#include <functional>
#include <gtest/gtest.h>

/** The tool over the in-process simulated keyboard, with a settings folder of its own. */
class ToolAndSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (settings.isReady());
        // The default setup offers the port "Tastrobox 5 Vint" that the commands below address.
        tool.usePorts (std::make_unique<ordo::midi::VirtualMidiBackend> (ordo::midi::VirtualSetup {}));
    }

    void TearDown() override { tool.usePorts (nullptr); }

    juce::File settingsFile() const { return folder.getChildFile ("Qrel.conf"); }

    void emptyTheFolder()
    {
        // A link is removed by itself, without touching what it points at. Anything else goes with
        // its contents, which the case that makes a folder needs.
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            child.isSymbolicLink() ? child.deleteFile() : child.deleteRecursively();
    }

    ordo::test::PrivateSettingsFolder settings { "ordo-tool-settings-test-" };
    const juce::File folder = settings.getFile();
    ordo::test::ToolContext tool;
};

// The manual page's promise: the tool reads the settings and never writes them, nor moves a damaged
// or unreadable file aside, whatever the command.
TEST_F (ToolAndSettings, NoCommandWritesOrMovesTheSettingsFile)
{
    // Builds a small but valid modes tree in memory and turns it into file data. The damaged
    // variants are derived from this data.
    juce::ValueTree modes (ids::modes);
    modes.appendChild (MappingTree (ControlMode::logic).getTree(), nullptr);
    modes.setProperty (ids::current, "Logic", nullptr);
    const auto good = ordo::settingsFileData (modes);
    auto writing = [] (const void* data, size_t size)
    {
        const juce::MemoryBlock bytes (data, size);
        // The bytes are captured by copy, so the returned function owns them and can run long
        // after this call.
        return [bytes] (const juce::File& f) { return f.replaceWithData (bytes.getData(), bytes.getSize()); };
    };

    // Each function creates one kind of entry at the path it is given and returns whether that
    // worked. Half the size of the good data makes a file that breaks off in the middle. On other
    // systems than Windows, one link leads back to itself and cannot be opened, while
    // /proc/self/mem opens but fails when read from its start.
    std::vector<std::pair<const char*, std::function<bool (const juce::File&)>>> cases = {
        { "good", writing (good.getData(), good.getSize()) },
        { "garbage", writing ("garbage", 7) },
        { "cut in half", writing (good.getData(), good.getSize() / 2) },
        { "a folder", [] (const juce::File& f) { return f.createDirectory().wasOk(); } },
#ifndef _WIN32
        { "a link to itself", [] (const juce::File& f) { return f.createSymbolicLink (f, true); } },
        { "a file whose reading fails",
          [] (const juce::File& f) { return juce::File ("/proc/self/mem").createSymbolicLink (f, true); } },
#endif
    };
    // "--seconds 0" lets the monitor end by itself, so it can take its turn like the other
    // commands.
    const juce::StringArray commands[] = {
        { "send", ordo::test::modelFixture ("reaper.ordo").getFullPathName(), "--port", "Tastrobox 5 Vint" },
        { "monitor", "--port", "Tastrobox 5 Vint", "--seconds", "0" },
        { "settings" },
    };

    for (const auto& [what, make] : cases)
    {
        SCOPED_TRACE (what);
        // The entry of the previous case must go first: writing to a path that is still a folder
        // or a link would not give the file that the case describes.
        emptyTheFolder();
        ASSERT_TRUE (make (settingsFile()));
        const auto before = ordo::test::describeOnDisk (settingsFile());
        for (const auto& command : commands)
        {
            SCOPED_TRACE (command[0]);
            const auto run = ordo::test::runToolCapturing (command, tool);
            // "settings" may fail on a damaged file, as it has nothing to show. The other two have
            // to work whatever state the settings are in.
            if (command[0] != "settings")
            {
                EXPECT_EQ (run.status, 0) << run.err;
            }
            EXPECT_EQ (ordo::test::describeOnDisk (settingsFile()), before);
            // The only name in the folder must be that of the settings file, so a copy put aside
            // or a temporary file would be noticed.
            EXPECT_EQ (ordo::test::namesInFolder (folder), "Qrel.conf");
        }
    }
    // The last case's entry is removed here, before the private folder itself is cleaned up.
    emptyTheFolder();
}

// "send" of a named pipe must not wait in it for a writer: it fails at once, as any file it cannot load.
TEST_F (ToolAndSettings, SendingANamedPipeFailsAtOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes of this kind are POSIX's";
#else
    // The pipe has no writer, so an ordinary open for reading would block.
    const ordo::test::NamedPipe pipe (folder.getChildFile ("fifo.ordo"));
    ASSERT_TRUE (pipe.isReady());
    const auto run =
        ordo::test::runToolCapturing ({ "send", pipe.getFile().getFullPathName(), "--port", "Tastrobox 5 Vint" }, tool);
    EXPECT_EQ (run.status, 1);
    EXPECT_NE (run.err.find ("Could not load mapping data"), std::string::npos) << run.err;
    // Checked after the run: it tells whether a waiting reader had to be let go, which the status
    // alone would not show.
    EXPECT_FALSE (pipe.wasReleased()) << "the tool opened the pipe and waited for a writer";
#endif
}
