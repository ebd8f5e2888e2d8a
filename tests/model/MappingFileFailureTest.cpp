#include "KarvoFixture.h"

#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "support/NamedPipe.h"
#include "support/OnDisk.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace
{
#ifndef _WIN32
/**
    While it lives, this process may not make a file longer than `bytes`: a write past that fails
    as it would on a full disk, for root as well. The signal such a write raises is ignored for
    the time, so that the write only fails.
*/
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        applied = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

    bool isApplied() const { return applied; }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
    bool applied = false;
};
#endif
} // namespace

// A disk that fills up while the mapping is written: the save fails and the file saved before is
// left whole, with nothing beside it.
TEST_F (KarvoFixture, ASaveThatFailsPartWayLeavesTheOldFileAsItWas)
{
#ifdef _WIN32
    GTEST_SKIP() << "the full disk is a file size limit of POSIX";
#else
    auto& k = link();
    const auto target = file ("mine.ordo");
    ASSERT_TRUE (k.saveMapping (target).wasOk());
    const auto before = ordo::test::describeOnDisk (target);
    MappingTree (k.getCurrentMap()).getControlById (5).setProperty (ids::chan, 9, nullptr);

    {
        FileSizeLimit fullDisk (64);
        ASSERT_TRUE (fullDisk.isApplied());
        EXPECT_EQ (k.saveMapping (target).getErrorMessage(), "Failed to write mapping file");
    }
    EXPECT_EQ (ordo::test::describeOnDisk (target), before);
    EXPECT_EQ (ordo::test::namesInFolder (folder), "mine.ordo");
#endif
}

// A save is never a way to put a file in place of a folder, a named pipe or a device, and a place
// that cannot be written at all (not even by root) fails.
TEST_F (KarvoFixture, SavingOverWhatIsNoFileOrWhereNothingCanBeWrittenFails)
{
    auto& k = link();
    std::vector<juce::File> targets;
    const auto aFolder = file ("folder.ordo");
    ASSERT_TRUE (aFolder.createDirectory().wasOk());
    targets.push_back (aFolder);
#ifndef _WIN32
    const ordo::test::NamedPipe pipe (file ("pipe.ordo"));
    ASSERT_TRUE (pipe.isReady());
    targets.push_back (pipe.getFile());
    targets.push_back (juce::File ("/proc/self/mapping.ordo"));
#endif
    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.getFullPathName());
        const auto before = ordo::test::describeOnDisk (target);
        EXPECT_EQ (k.saveMapping (target).getErrorMessage(), "Failed to write mapping file");
        EXPECT_EQ (ordo::test::describeOnDisk (target), before);
    }
#ifndef _WIN32
    EXPECT_FALSE (pipe.wasReleased()) << "the pipe was opened";
#endif
}
