/*
 * Checks the two parts that keep a program to one running instance: a lock file that tells whether
 * another holds it, and a socket through which a later start hands its command line to the first.
 * Both work on a folder and a user id, so each test uses a scratch folder of its own. Command
 * lines reach the record only while the test runs the message loop. Several cases put something
 * else under the expected name, or bring in another user, and check that it is refused or replaced
 * as the case asks.
 */
#include "app/InstanceChannel.h"
#include "app/InstanceLock.h"
#include "support/MessageLoop.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
#include <chrono>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using ordo::InstanceChannel;
using ordo::InstanceLock;
using ordo::test::otherUser;
using ordo::test::runsAsRoot;
using ordo::test::ScratchFolder;

/** The command lines a listening channel handed to the message thread. */
struct HandOverRecord
{
    juce::StringArray received;

    // The callback keeps a pointer to this record, so the record must outlive the channel; the
    // tests declare it first for that reason.
    std::function<void (const juce::String&)> callback()
    {
        return [this] (const juce::String& commandLine) { received.add (commandLine); };
    }

    /** Runs the message loop until a command line came, or for about the given time. */
    bool waitForOne (int milliseconds = 5000)
    {
        // Time is counted in turns of the loop: 5000 allows 250 turns of 20 ms and 300 allows 15.
        // A line that is already there ends the wait at once.
        for (int waited = 0; waited < milliseconds && received.isEmpty(); waited += 20)
            ordo::test::runMessageLoop (20);
        return ! received.isEmpty();
    }
};

// Looks at the name itself without following a link, so a link is not taken for its target. A path
// that can't be read gives 0, which is neither a plain file nor a socket.
mode_t modeOf (const std::string& path)
{
    struct stat status
    {
    };
    return ::lstat (path.c_str(), &status) == 0 ? status.st_mode : 0;
}

std::string socketIn (const std::string& folder)
{
    return folder + "/" + InstanceChannel::socketName;
}

std::string lockIn (const std::string& folder)
{
    return folder + "/" + InstanceLock::fileName;
}

// Words in place of enum values, so that a failed comparison says which outcome came.
std::string lockOutcomeName (InstanceLock::Outcome outcome)
{
    switch (outcome)
    {
        case InstanceLock::Outcome::acquired:
            return "acquired";
        case InstanceLock::Outcome::heldByRunningInstance:
            return "heldByRunningInstance";
        case InstanceLock::Outcome::unavailable:
            return "unavailable";
    }
    return "?";
}

/** Runs the action in a child process that has become otherUser; answers the child's exit status. */
int runAsOtherUser (const std::function<int()>& action)
{
    const auto child = ::fork();
    if (child == 0)
    {
        // The group is changed first: once the user id is no longer root's, the process may not
        // change its group. _exit ends the child without running the test program's exit handlers
        // or flushing its copied buffers.
        if (::setresgid (otherUser, otherUser, otherUser) != 0 || ::setresuid (otherUser, otherUser, otherUser) != 0)
            ::_exit (100);
        ::_exit (action());
    }
    int status = 0;
    ::waitpid (child, &status, 0);
    // 100 means the child could not become the other user and 101 that it did not exit normally,
    // for instance through a signal; other values come from the action.
    return WIFEXITED (status) ? WEXITSTATUS (status) : 101;
}
} // namespace

TEST (InstanceLock, OneHolderAtATimeAndTheNextAfterItEnds)
{
    ScratchFolder scratch;
    const auto folder = scratch.path ("");
    {
        InstanceLock first (folder, ::getuid());
        EXPECT_EQ (lockOutcomeName (first.outcome()), "acquired");
        // Both locks live in this one process, so the second must be refused there too and not
        // only across processes.
        InstanceLock second (folder, ::getuid());
        EXPECT_EQ (lockOutcomeName (second.outcome()), "heldByRunningInstance");
        // The mask drops the file type and keeps the permission and special bits, so 0600 means
        // the owner alone can read and write.
        EXPECT_EQ (modeOf (lockIn (folder)) & 07777, 0600u);
    }
    // The block above has destroyed both locks, so the name is free to be locked again.
    InstanceLock afterwards (folder, ::getuid());
    EXPECT_EQ (lockOutcomeName (afterwards.outcome()), "acquired");
}

TEST (InstanceLock, NothingButAPlainFileOfTheUsersOwnIsTakenForTheLock)
{
    // A thing to put in the lock's place before the lock is tried; needsRoot marks a case whose
    // set-up changes a file's owner.
    struct Case
    {
        const char* what;
        std::function<void (const ScratchFolder&, const std::string& lock)> make;
        bool needsRoot = false;
    };
    const std::vector<Case> cases {
        { "a link to a file of the user's",
          [] (const ScratchFolder& s, const std::string& lock)
          {
              juce::File (s.path ("target")).replaceWithText ("kept");
              ::symlink (s.path ("target").c_str(), lock.c_str());
          } },
        { "a dangling link", [] (const ScratchFolder& s, const std::string& lock)
          { ::symlink (s.path ("nowhere").c_str(), lock.c_str()); } },
        { "a FIFO", [] (const ScratchFolder&, const std::string& lock) { ::mkfifo (lock.c_str(), 0600); } },
        { "a folder", [] (const ScratchFolder&, const std::string& lock) { ::mkdir (lock.c_str(), 0700); } },
        { "another user's file",
          [] (const ScratchFolder&, const std::string& lock)
          {
              juce::File (lock).replaceWithText ("");
              // The result is taken only to satisfy the compiler; the case runs as root, which may
              // give files away.
              [[maybe_unused]] const auto changed = ::chown (lock.c_str(), otherUser, otherUser);
          },
          true },
    };

    for (const auto& c : cases)
    {
        if (c.needsRoot && ! runsAsRoot())
            continue;
        // A new folder for each case, so that a "target" left by one can't be mistaken for
        // another's.
        ScratchFolder scratch;
        const auto folder = scratch.folder ("private", 0700);
        c.make (scratch, lockIn (folder));
        InstanceLock lock (folder, ::getuid());
        EXPECT_EQ (lockOutcomeName (lock.outcome()), "unavailable") << c.what;
        // Opening a dangling link with permission to create would make the file it points to; its
        // absence shows that the link was not followed.
        EXPECT_FALSE (juce::File (scratch.path ("nowhere")).exists()) << c.what;
        if (juce::File (scratch.path ("target")).exists())
        {
            // The user's own file behind the link must come through with its text unchanged.
            EXPECT_EQ (juce::File (scratch.path ("target")).loadFileAsString(), "kept") << c.what;
        }
    }
}

TEST (InstanceChannel, ASecondStartHandsItsCommandLineToTheRunningInstance)
{
    ScratchFolder scratch;
    const auto folder = scratch.path ("");
    HandOverRecord record;
    InstanceChannel channel (folder, ::getuid(), record.callback());
    ASSERT_TRUE (channel.isListening());

    // Only the user can use the socket.
    EXPECT_TRUE (S_ISSOCK (modeOf (socketIn (folder))));
    EXPECT_EQ (modeOf (socketIn (folder)) & 07777, 0600u);

    // Quotes, blanks and characters of several bytes have to arrive exactly as they were sent.
    const auto commandLine = juce::String::fromUTF8 ("--some-argument \"Pr\xc3\xa9r\xc3\xa9glage \xe2\x99\xaa.ordo\"");
    // The send has to succeed while this thread's message loop stands still; the line shows up in
    // the record once the loop runs.
    EXPECT_TRUE (InstanceChannel::sendToRunningInstance (folder, ::getuid(), commandLine));
    ASSERT_TRUE (record.waitForOne());
    EXPECT_EQ (record.received[0], commandLine);

    // And the next one too: the listener goes on after each.
    EXPECT_TRUE (InstanceChannel::sendToRunningInstance (folder, ::getuid(), ""));
    // waitForOne() would return at once here because the first line is still in the record, so
    // this loop waits for a second entry, for up to 100 turns or about 2 seconds.
    for (int i = 0; i < 100 && record.received.size() < 2; ++i)
        ordo::test::runMessageLoop (20);
    ASSERT_EQ (record.received.size(), 2);
    // An empty command line is a message too and must not be dropped.
    EXPECT_EQ (record.received[1], "");
}

TEST (InstanceChannel, TheRunningInstanceReplacesWhateverLiesUnderTheSocketsName)
{
    struct Case
    {
        const char* what;
        std::function<void (const ScratchFolder&, const std::string& socket)> make;
    };
    const std::vector<Case> cases {
        { "a plain file",
          [] (const ScratchFolder&, const std::string& socket) { juce::File (socket).replaceWithText ("x"); } },
        { "a link to a file of the user's",
          [] (const ScratchFolder& s, const std::string& socket)
          {
              juce::File (s.path ("target")).replaceWithText ("kept");
              ::symlink (s.path ("target").c_str(), socket.c_str());
          } },
        { "a FIFO", [] (const ScratchFolder&, const std::string& socket) { ::mkfifo (socket.c_str(), 0666); } },
        { "a socket left behind",
          [] (const ScratchFolder&, const std::string& socket)
          {
              // Closing a bound socket doesn't remove its name, so the file stays with nobody
              // listening. A plain bind to the same name would fail until it is removed.
              const auto left = ::socket (AF_UNIX, SOCK_STREAM, 0);
              sockaddr_un address {};
              address.sun_family = AF_UNIX;
              // The address starts as zeros and one byte is held back, so the path stays
              // terminated even when it is cut.
              std::strncpy (address.sun_path, socket.c_str(), sizeof (address.sun_path) - 1);
              ::bind (left, reinterpret_cast<const sockaddr*> (&address), sizeof (address));
              ::close (left);
          } },
    };

    for (const auto& c : cases)
    {
        ScratchFolder scratch;
        const auto folder = scratch.folder ("private", 0700);
        c.make (scratch, socketIn (folder));
        HandOverRecord record;
        InstanceChannel channel (folder, ::getuid(), record.callback());
        ASSERT_TRUE (channel.isListening()) << c.what;
        // Listening alone doesn't prove that the name now leads to the new socket, so a command
        // line is sent through it as well.
        EXPECT_TRUE (InstanceChannel::sendToRunningInstance (folder, ::getuid(), "x")) << c.what;
        EXPECT_TRUE (record.waitForOne()) << c.what;
        if (juce::File (scratch.path ("target")).exists())
        {
            // Replacing the link must remove the link itself and leave the file it pointed to
            // alone.
            EXPECT_EQ (juce::File (scratch.path ("target")).loadFileAsString(), "kept") << c.what;
        }
    }
}

TEST (InstanceChannel, ASecondStartOpensNothingButASocketOfTheUsersOwn)
{
    struct Case
    {
        const char* what;
        // Makes the thing under the socket's name; the running instance listens in "elsewhere".
        std::function<void (const ScratchFolder&, const std::string& socket, const std::string& elsewhere)> make;
        bool needsRoot = false;
    };
    const std::vector<Case> cases {
        { "a plain file", [] (const ScratchFolder&, const std::string& socket, const std::string&)
          { juce::File (socket).replaceWithText ("x"); } },
        { "a FIFO", [] (const ScratchFolder&, const std::string& socket, const std::string&)
          { ::mkfifo (socket.c_str(), 0666); } },
        { "a link to the running instance's socket",
          [] (const ScratchFolder&, const std::string& socket, const std::string& elsewhere)
          { ::symlink (socketIn (elsewhere).c_str(), socket.c_str()); } },
        { "the running instance's socket, now another user's",
          [] (const ScratchFolder&, const std::string& socket, const std::string& elsewhere)
          {
              ::link (socketIn (elsewhere).c_str(), socket.c_str());
              // Both names share one inode, so the new owner shows under either. A listener is
              // still behind the socket, which leaves its owner as the reason to refuse it.
              [[maybe_unused]] const auto changed = ::chown (socket.c_str(), otherUser, otherUser);
          },
          true },
    };

    for (const auto& c : cases)
    {
        if (c.needsRoot && ! runsAsRoot())
            continue;
        ScratchFolder scratch;
        const auto folder = scratch.folder ("private", 0700);
        const auto elsewhere = scratch.folder ("elsewhere", 0700);
        HandOverRecord record;
        // A real listener in the other folder gives the linked cases somewhere to arrive, so a
        // command line that got through would show up in the record.
        InstanceChannel running (elsewhere, ::getuid(), record.callback());
        ASSERT_TRUE (running.isListening());
        c.make (scratch, socketIn (folder), elsewhere);

        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE (InstanceChannel::sendToRunningInstance (folder, ::getuid(), "injected")) << c.what;
        // It ends (a FIFO would have held an open for writing until a reader came).
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (10)) << c.what;
        // Nothing should come, so the whole wait is spent; it is kept short because each case pays
        // for it.
        EXPECT_FALSE (record.waitForOne (300)) << c.what;
        if (S_ISREG (modeOf (socketIn (folder))))
        {
            // A start that opened the plain file and wrote its message there would have changed
            // this text.
            EXPECT_EQ (juce::File (socketIn (folder)).loadFileAsString(), "x") << c.what;
        }
    }
}

TEST (InstanceChannel, AnotherUsersProcessReachesNeitherEnd)
{
    // Only root can switch to another user id, and without that neither half of this test can be
    // set up.
    if (! runsAsRoot())
        GTEST_SKIP() << "needs root to become another user";

    // The running instance's socket opened to everybody, as a shared folder would leave it: a
    // process of another user connects and sends a well-formed message, which is dropped.
    ScratchFolder scratch;
    const auto folder = scratch.folder ("shared", 0777);
    HandOverRecord record;
    InstanceChannel running (folder, ::getuid(), record.callback());
    ASSERT_TRUE (running.isListening());
    ::chmod (scratch.path ("").c_str(), 0755);
    ::chmod (socketIn (folder).c_str(), 0666);
    // The two mode changes above let the other user through the scratch folder and onto the
    // socket, so that a refusal has to come from the listener and not from the file system.
    const auto status = runAsOtherUser (
        [&]
        {
            const auto connection = ::socket (AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strncpy (address.sun_path, socketIn (folder).c_str(), sizeof (address.sun_path) - 1);
            // A failed connect gives status 1, which fails the test below: without a connection,
            // an empty record would prove nothing.
            if (::connect (connection, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
                return 1;
            // The magic and the length, little-endian, then the command line. The listener may
            // already have hung up on a peer of another user, so the send may fail: it is the
            // connection that shows the socket was within reach.
            const char message[] = { 0x4f, 0x44, 0x52, 0x4f, 8, 0, 0, 0, 'i', 'n', 'j', 'e', 'c', 't', 'e', 'd' };
            // MSG_NOSIGNAL turns a hang-up into an error return. The signal would end the child,
            // and its status would be 101 and not 0.
            [[maybe_unused]] const auto sent = ::send (connection, message, sizeof (message), MSG_NOSIGNAL);
            return 0;
        });
    ASSERT_EQ (status, 0) << "the other user's process could not reach the socket";
    EXPECT_FALSE (record.waitForOne (1000));

    // The other way round: a socket of the user's own name-wise, whose listener is another user's
    // process, gets no command line from a second start.
    const auto theirs = scratch.folder ("theirs", 0700);
    // Bound here by the user, so the socket file has the right owner; the child inherits the
    // descriptor and listens on it under the other user's id.
    const auto listening = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, socketIn (theirs).c_str(), sizeof (address.sun_path) - 1);
    ASSERT_EQ (::bind (listening, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    // The child reports through this pipe with two bytes: 'r' once it listens, then 'y' or 'n' for
    // whether any data came.
    int report[2];
    ASSERT_EQ (::pipe (report), 0);
    const auto child = ::fork();
    if (child == 0)
    {
        // listen() records the listener's owner: the other user's.
        if (::setresgid (otherUser, otherUser, otherUser) != 0 || ::setresuid (otherUser, otherUser, otherUser) != 0 ||
            ::listen (listening, 1) != 0)
            ::_exit (1);
        const char ready = 'r';
        [[maybe_unused]] auto written = ::write (report[1], &ready, 1);
        const auto connection = ::accept (listening, nullptr, nullptr);
        char received[64] {};
        // A peer that closes without sending gives 0 and an error gives -1; both are reported as
        // 'n'.
        const auto count = ::recv (connection, received, sizeof (received), 0);
        const char got = count > 0 ? 'y' : 'n';
        written = ::write (report[1], &got, 1);
        ::_exit (0);
    }
    char ready = 0;
    // Waits until the child listens. Without this the send could fail for want of a listener, and
    // the check of its owner would go untested.
    ASSERT_EQ (::read (report[0], &ready, 1), 1);
    EXPECT_FALSE (InstanceChannel::sendToRunningInstance (theirs, ::getuid(), "secret"));
    char got = 0;
    EXPECT_EQ (::read (report[0], &got, 1), 1);
    // The caller's false is not enough: the child's own report shows that no byte of the command
    // line reached it before the refusal.
    EXPECT_EQ (got, 'n');
    ::waitpid (child, nullptr, 0);
    ::close (report[0]);
    ::close (report[1]);
    ::close (listening);
}
#endif
