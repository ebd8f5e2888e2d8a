/*
 * Checks, on Linux only, how a path is judged private and how the folder for runtime files is
 * chosen from that judgement. Table rows build a file system state in a fresh ScratchFolder and
 * hand the path to check or find together with a user id. check names the fault of one path; find
 * returns the runtime folder if it passes, else a folder of the user's under the temporary root,
 * or nothing if that name is already taken by something unfit. States that need a folder of
 * another user run only as root.
 */
#include "app/PrivateRuntimeFolder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using ordo::privatefolder::Fault;
using ordo::test::otherUser;
using ordo::test::runsAsRoot;
using ordo::test::ScratchFolder;

// One state of a path and the fault that check must report for it. make is a function, not a ready
// path, because the row's scratch folder exists only once the loop reaches it.
struct FolderCase
{
    const char* what;
    std::function<std::string (const ScratchFolder&)> make;
    Fault expected;
    // Giving a folder away with chown takes root. For an ordinary user the call fails, the folder
    // stays the user's own, and the row would see none instead of ownedByAnotherUser.
    bool needsRoot = false;
};

// Faults are compared as words so that a failed expectation prints "openToOthers" and not a bare
// enum value.
std::string faultName (Fault fault)
{
    switch (fault)
    {
        case Fault::none:
            return "none";
        case Fault::missing:
            return "missing";
        case Fault::notAFolder:
            return "notAFolder";
        case Fault::symbolicLink:
            return "symbolicLink";
        case Fault::ownedByAnotherUser:
            return "ownedByAnotherUser";
        case Fault::openToOthers:
            return "openToOthers";
        case Fault::closedToOwner:
            return "closedToOwner";
    }
    return "?";
}
} // namespace

TEST (PrivateRuntimeFolder, OnlyAFolderOfTheUsersOwnThatNobodyElseCanEnterIsPrivate)
{
    // The modes isolate one rule each: 0770 opens only the group bits, 0705 gives others read and
    // enter but not write, and 0500 shuts everyone else out yet lacks the owner's write bit.
    const std::vector<FolderCase> cases {
        { "mode 0700, the user's", [] (const ScratchFolder& s) { return s.folder ("own", 0700); }, Fault::none },
        { "missing", [] (const ScratchFolder& s) { return s.path ("none"); }, Fault::missing },
        { "a plain file",
          [] (const ScratchFolder& s)
          {
              // The file gets the mode of the accepted folder, so its kind is the only thing left
              // to object to.
              juce::File (s.path ("file")).replaceWithText ("x");
              ::chmod (s.path ("file").c_str(), 0700);
              return s.path ("file");
          },
          Fault::notAFolder },
        { "a link to a private folder",
          [] (const ScratchFolder& s)
          {
              ::symlink (s.folder ("target", 0700).c_str(), s.path ("link").c_str());
              // The target alone would pass as private, so this row holds only if the link itself
              // is examined and not followed.
              return s.path ("link");
          },
          Fault::symbolicLink },
        { "another user's, mode 0700",
          [] (const ScratchFolder& s)
          {
              const auto folder = s.folder ("theirs", 0700);
              [[maybe_unused]] const auto changed = ::chown (folder.c_str(), otherUser, otherUser);
              return folder;
          },
          Fault::ownedByAnotherUser, true },
        { "group-writable", [] (const ScratchFolder& s) { return s.folder ("group", 0770); }, Fault::openToOthers },
        { "world-writable", [] (const ScratchFolder& s) { return s.folder ("world", 0777); }, Fault::openToOthers },
        { "shared like /tmp", [] (const ScratchFolder& s) { return s.folder ("sticky", 01777); }, Fault::openToOthers },
        { "readable by others", [] (const ScratchFolder& s) { return s.folder ("readable", 0705); },
          Fault::openToOthers },
        { "not writable by its owner", [] (const ScratchFolder& s) { return s.folder ("readonly", 0500); },
          Fault::closedToOwner },
    };

    for (const auto& c : cases)
    {
        if (c.needsRoot && ! runsAsRoot())
            continue;
        // A new scratch folder for each row keeps one row's entries out of the next.
        ScratchFolder scratch;
        const auto path = c.make (scratch);
        EXPECT_EQ (faultName (ordo::privatefolder::check (path, ::getuid())), faultName (c.expected)) << c.what;
    }
}

TEST (PrivateRuntimeFolder, AFolderOfTheUserIsAnotherUsersToThatUser)
{
    ScratchFolder scratch;
    // Ownership is measured against the id passed in, not the id of the process: for user 1000 the
    // question is asked for 1001. This reaches the ownership fault without root.
    EXPECT_EQ (faultName (ordo::privatefolder::check (scratch.folder ("own", 0700), ::getuid() + 1)),
               faultName (Fault::ownedByAnotherUser));
}

TEST (PrivateRuntimeFolder, TheRuntimeFolderServesOnlyWhenItIsPrivate)
{
    struct RuntimeCase
    {
        const char* what;
        std::function<std::string (const ScratchFolder&)> make; // the runtime folder's value
        // true: find returns the path from make; false: it turns to the fallback under the
        // temporary root.
        bool taken;
    };
    // The relative row cuts the first character, the leading slash, off the path of a folder that
    // is otherwise private, so only the form of the path can rule it out.
    const std::vector<RuntimeCase> cases {
        { "private", [] (const ScratchFolder& s) { return s.folder ("run", 0700); }, true },
        { "open to others", [] (const ScratchFolder& s) { return s.folder ("run", 0755); }, false },
        { "a link",
          [] (const ScratchFolder& s)
          {
              ::symlink (s.folder ("target", 0700).c_str(), s.path ("run").c_str());
              return s.path ("run");
          },
          false },
        { "missing", [] (const ScratchFolder& s) { return s.path ("run"); }, false },
        { "relative", [] (const ScratchFolder& s) { return s.folder ("run", 0700).substr (1); }, false },
        { "empty", [] (const ScratchFolder&) { return std::string(); }, false },
    };

    for (const auto& c : cases)
    {
        ScratchFolder scratch;
        const auto runtime = c.make (scratch);
        // 01777 is the usual mode of /tmp: everyone may create entries, and the sticky bit stops
        // users from removing each other's.
        const auto temporaryRoot = scratch.folder ("tmp", 01777);
        const auto found = ordo::privatefolder::find (runtime.c_str(), temporaryRoot, ::getuid());
        // An unfit runtime folder must lead to the fallback, not to no folder; the value is also
        // dereferenced below.
        ASSERT_TRUE (found.has_value()) << c.what;
        const auto fallback = temporaryRoot + "/" + ordo::privatefolder::fallbackName (::getuid());
        EXPECT_EQ (*found, c.taken ? runtime : fallback) << c.what;
        EXPECT_EQ (faultName (ordo::privatefolder::check (*found, ::getuid())), faultName (Fault::none)) << c.what;
    }
}

TEST (PrivateRuntimeFolder, WithoutARuntimeFolderTheUsersOwnFolderUnderTheTemporaryRootIsMadePrivate)
{
    ScratchFolder scratch;
    const auto temporaryRoot = scratch.folder ("tmp", 01777);
    // A null runtime folder is what getenv gives for an unset variable.
    const auto found = ordo::privatefolder::find (nullptr, temporaryRoot, ::getuid());
    ASSERT_TRUE (found.has_value());
    // Spelled out instead of built with fallbackName, so that a changed name shows up here; user
    // 1000 gets vint-ordo-1000.
    EXPECT_EQ (*found, temporaryRoot + "/vint-ordo-" + std::to_string (::getuid()));

    struct stat status
    {
    };
    // lstat does not follow links, so the folder check below would fail for a link to a folder.
    ASSERT_EQ (::lstat (found->c_str(), &status), 0);
    EXPECT_TRUE (S_ISDIR (status.st_mode));
    // The mask drops the file type but keeps the set-id and sticky bits, so the mode has to be
    // exactly 0700.
    EXPECT_EQ (status.st_mode & 07777, 0700u);

    // The next start finds the same folder.
    EXPECT_EQ (ordo::privatefolder::find (nullptr, temporaryRoot, ::getuid()), found);
}

TEST (PrivateRuntimeFolder, AFallbackFolderThatAnotherUserPreparedIsRefused)
{
    struct PreparedCase
    {
        const char* what;
        // name is the very path find will want; whatever is put there exists before find runs.
        std::function<void (const std::string& name, const ScratchFolder&)> prepare;
        bool needsRoot = false;
    };
    // The world-writable row needs chmod because mkdir's mode is cut by the umask: with 022, 0777
    // would end up as 0755.
    const std::vector<PreparedCase> cases {
        { "another user's folder",
          [] (const std::string& name, const ScratchFolder&)
          {
              ::mkdir (name.c_str(), 0700);
              [[maybe_unused]] const auto changed = ::chown (name.c_str(), otherUser, otherUser);
          },
          true },
        { "a world-writable folder",
          [] (const std::string& name, const ScratchFolder&)
          {
              ::mkdir (name.c_str(), 0700);
              ::chmod (name.c_str(), 0777);
          } },
        { "a link to a folder of the user's", [] (const std::string& name, const ScratchFolder& s)
          { ::symlink (s.folder ("elsewhere", 0700).c_str(), name.c_str()); } },
        { "a plain file",
          [] (const std::string& name, const ScratchFolder&) { juce::File (name).replaceWithText ("x"); } },
    };

    for (const auto& c : cases)
    {
        if (c.needsRoot && ! runsAsRoot())
            continue;
        ScratchFolder scratch;
        const auto temporaryRoot = scratch.folder ("tmp", 01777);
        // This has to match the path that find builds, or find would miss the prepared entry and
        // make a folder of its own.
        const auto name = temporaryRoot + "/" + ordo::privatefolder::fallbackName (::getuid());
        c.prepare (name, scratch);
        EXPECT_FALSE (ordo::privatefolder::find (nullptr, temporaryRoot, ::getuid()).has_value()) << c.what;
    }
}
#endif
