/*
 * Passes a command line from a second start to the running instance over a Unix-domain socket. The
 * running side's Listener binds the socket and waits on its own thread; for each connection it
 * checks the peer's user, reads one message and posts the text to the message thread. The sending
 * side retries for a short while, checks the listener's user in turn, and writes a header followed
 * by the text. A shared Delivery, held weakly by the listener, decides whether a posted call still
 * has a receiver.
 */
#include "app/InstanceChannel.h"

#if JUCE_LINUX
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace ordo
{

namespace
{
    constexpr juce::uint32 handOverMagic = 0x4f52444f; // "ORDO"
    // Bytes 0 to 3 hold the magic, bytes 4 to 7 the length of the text that follows.
    constexpr size_t handOverHeaderSize = 8;
    // A command line; a peer that claims more is not a start of this program.
    constexpr juce::uint32 handOverMaxLength = 64 * 1024;
    // A peer of the same user that connects and then says nothing holds the listener no longer.
    constexpr int handOverReadTimeoutMs = 1000;
    // The running instance takes its lock a moment before its socket listens.
    constexpr int handOverConnectTimeoutMs = 1000;

    std::string handOverSocketPath (const std::string& privateFolder)
    {
        return privateFolder + "/" + InstanceChannel::socketName;
    }

    // sun_path must also hold the terminating zero. With Linux's 108 bytes a path of 107 fits and
    // one of 108 gives nothing, rather than being cut to a different name.
    std::optional<sockaddr_un> handOverAddress (const std::string& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof (address.sun_path))
            return std::nullopt;
        std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
        return address;
    }

    // The kernel supplies these credentials, not the peer's own message. Both ends use the check:
    // the listener on whoever connected, the sender on whoever listens.
    bool peerIsUser (int connection, uid_t user)
    {
        ucred credentials {};
        socklen_t size = sizeof (credentials);
        return ::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
               size == sizeof (credentials) && credentials.uid == user;
    }

    /** Reads exactly size bytes before the deadline; false on an end, an error or a stop. */
    bool readFully (int connection, int stopSignal, char* destination, size_t size, juce::uint32 deadline)
    {
        while (size > 0)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                return false;
            // The stop pipe is watched beside the connection, so shutting down need not wait for a
            // slow peer to reach its deadline.
            std::array<pollfd, 2> waits { { { connection, POLLIN, 0 }, { stopSignal, POLLIN, 0 } } };
            if (::poll (waits.data(), waits.size(), (int) (deadline - now)) < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (waits[1].revents != 0)
                return false;
            // A poll that timed out also lands here; the deadline test at the top of the loop then
            // ends the read.
            if (waits[0].revents == 0)
                continue;

            const auto count = ::recv (connection, destination, size, 0);
            if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            // Zero means the peer closed its end before all the expected bytes came, so a partial
            // message is dropped.
            if (count <= 0)
                return false;
            destination += count;
            size -= (size_t) count;
        }
        return true;
    }

    // An empty command line is a valid message and returns an empty string; nothing is returned
    // only when the message is broken, late or interrupted by a stop.
    std::optional<juce::String> readHandOver (int connection, int stopSignal)
    {
        // One deadline covers header and text together, so a peer sending a byte at a time cannot
        // stretch it.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) handOverReadTimeoutMs;
        std::array<char, handOverHeaderSize> header {};
        if (! readFully (connection, stopSignal, header.data(), header.size(), deadline))
            return std::nullopt;
        if (juce::ByteOrder::littleEndianInt (header.data()) != handOverMagic)
            return std::nullopt;
        const auto length = juce::ByteOrder::littleEndianInt (header.data() + 4);
        // Tested before the buffer is allocated, so a false length costs no memory.
        if (length > handOverMaxLength)
            return std::nullopt;

        juce::MemoryBlock text (length);
        if (length > 0 && ! readFully (connection, stopSignal, static_cast<char*> (text.getData()), length, deadline))
            return std::nullopt;
        return juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) length);
    }

    // Writes the lowest byte first whatever the machine's own order: 300, which is 0x12c, becomes
    // 2c 01 00 00.
    void putLittleEndian (char* destination, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            destination[i] = (char) ((value >> (8 * i)) & 0xff);
    }

    bool sendFully (int connection, const char* source, size_t size)
    {
        while (size > 0)
        {
            // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which
            // by default ends the process. A send may also take only part of the data, so the loop
            // goes on from there.
            const auto count = ::send (connection, source, size, MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            source += count;
            size -= (size_t) count;
        }
        return true;
    }

    // Tells the sender's loop what to do next: send on made, try again on notYet, give up at once
    // on refused.
    enum class Connection
    {
        made,
        notYet,
        refused
    };

    /** Connects to the user's own socket under path, and only to it. */
    Connection connectToOwnSocket (int connection, const std::string& path, uid_t user)
    {
        struct stat status
        {
        };
        // lstat() looks at the name itself, so a symbolic link fails the socket test below instead
        // of being followed. A name that does not exist yet is worth another try.
        if (::lstat (path.c_str(), &status) != 0)
            return errno == ENOENT ? Connection::notYet : Connection::refused;
        if (! S_ISSOCK (status.st_mode) || status.st_uid != user)
            return Connection::refused;

        const auto address = handOverAddress (path);
        if (! address.has_value())
            return Connection::refused;
        // ECONNREFUSED means that the name is there but nobody listens on it: the instance is
        // between bind and listen, or the file is left over and about to be replaced.
        if (::connect (connection, reinterpret_cast<const sockaddr*> (&*address), sizeof (*address)) != 0)
            return errno == ENOENT || errno == ECONNREFUSED || errno == EINTR ? Connection::notYet
                                                                              : Connection::refused;
        // The name was looked at before the connect: the peer itself must be the user's.
        return peerIsUser (connection, user) ? Connection::made : Connection::refused;
    }
} // namespace

// The channel holds the only lasting strong reference; the listener and the calls it posts hold
// weak ones. Dropping it therefore turns calls still waiting in the queue into no-ops.
struct InstanceChannel::Delivery
{
    std::function<void (const juce::String&)> onAnotherInstance;
};

/** Accepts the user's second starts on a thread of its own, one at a time. */
class InstanceChannel::Listener
{
public:
    // The thread starts last, once the socket and the pipe it polls exist. After a failure it is
    // not started, and the destructor still releases whatever was opened.
    Listener (const std::string& privateFolder, uid_t listenerUser, std::weak_ptr<Delivery> target)
        : path (handOverSocketPath (privateFolder))
        , user (listenerUser)
        , delivery (std::move (target))
    {
        if (! openSocket())
            return;
        if (::pipe2 (stopPipe.data(), O_CLOEXEC) != 0)
            return;
        thread = std::thread ([this] { run(); });
    }

    ~Listener()
    {
        if (thread.joinable())
        {
            // The byte is never read, so the pipe stays readable and wakes whichever poll the
            // thread reaches next, in run() or in readFully(). Only after the join may the
            // descriptors be closed, since the thread uses them.
            const char stop = 0;
            [[maybe_unused]] const auto written = ::write (stopPipe[1], &stop, 1);
            thread.join();
        }
        for (const auto descriptor : { stopPipe[0], stopPipe[1] })
            if (descriptor >= 0)
                ::close (descriptor);
        if (socket >= 0)
        {
            ::close (socket);
            // Only the lock's holder listens, and it still holds the lock here: the name is ours.
            ::unlink (path.c_str());
        }
    }

    bool isListening() const { return thread.joinable(); }

private:
    // On failure this leaves socket at -1, so the destructor neither closes a descriptor twice nor
    // removes the name.
    bool openSocket()
    {
        const auto address = handOverAddress (path);
        if (! address.has_value())
            return false;
        socket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0)
            return false;
        // A socket left by an instance that ended without tidying up, or anything else under the
        // name: unlink never follows a link, and the folder is the user's alone.
        ::unlink (path.c_str());
        // The mode is narrowed before listen(), and until then no connection can succeed. The
        // backlog of 8 lets several starts wait while one is being read.
        if (::bind (socket, reinterpret_cast<const sockaddr*> (&*address), sizeof (*address)) != 0 ||
            ::chmod (path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen (socket, 8) != 0)
        {
            ::close (socket);
            socket = -1;
            return false;
        }
        return true;
    }

    void run()
    {
        for (;;)
        {
            std::array<pollfd, 2> waits { { { socket, POLLIN, 0 }, { stopPipe[0], POLLIN, 0 } } };
            if (::poll (waits.data(), waits.size(), -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            // The stop is looked at first, so a waiting connection does not delay the shutdown.
            if (waits[1].revents != 0)
                return;
            if ((waits[0].revents & POLLIN) == 0)
                continue;

            // The listening socket is non-blocking: if nothing is left to accept after the poll,
            // the thread goes back to waiting instead of hanging here.
            const auto connection = ::accept4 (socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection < 0)
                continue;
            // A peer of another user is closed without a byte being read.
            if (peerIsUser (connection, user))
                if (auto commandLine = readHandOver (connection, stopPipe[0]))
                    deliver (*commandLine);
            ::close (connection);
        }
    }

    void deliver (const juce::String& commandLine)
    {
        // The call captures copies of the weak pointer and the text but not this, because it may
        // run after the Listener is gone.
        juce::MessageManager::callAsync (
            [target = delivery, commandLine]
            {
                if (auto receiver = target.lock())
                    if (receiver->onAnotherInstance != nullptr)
                        receiver->onAnotherInstance (commandLine);
            });
    }

    const std::string path;
    const uid_t user;
    const std::weak_ptr<Delivery> delivery;
    // The thread reads these without a lock: they are set before it starts and closed only after
    // it has been joined.
    int socket = -1;
    std::array<int, 2> stopPipe { { -1, -1 } };
    std::thread thread;
};

InstanceChannel::InstanceChannel (const std::string& privateFolder, uid_t user,
                                  std::function<void (const juce::String&)> onAnotherInstance)
    : delivery (std::make_shared<Delivery> (Delivery { std::move (onAnotherInstance) }))
    , listener (std::make_unique<Listener> (privateFolder, user, delivery))
{
}

InstanceChannel::~InstanceChannel()
{
    // The order matters: destroying the listener joins its thread, so no new call can be posted by
    // the time the receiver is dropped.
    listener = nullptr;
    // Calls the listener posted before it stopped find nobody to call.
    delivery = nullptr;
}

bool InstanceChannel::isListening() const
{
    return listener->isListening();
}

// The first try is made at once; later ones follow every 20 ms until the 1000 ms are up, so about
// 50 at most. A refusal ends the loop early.
bool InstanceChannel::sendToRunningInstance (const std::string& privateFolder, uid_t user,
                                             const juce::String& commandLine)
{
    const auto path = handOverSocketPath (privateFolder);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) handOverConnectTimeoutMs;
    for (;;)
    {
        // Each try takes a fresh socket, because the state of one whose connect failed is not
        // specified.
        const auto connection = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connection < 0)
            return false;
        // A listener that takes nobody in holds the start up no longer than this, in connect and send.
        const timeval timeout { handOverConnectTimeoutMs / 1000, 0 };
        ::setsockopt (connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof (timeout));

        const auto connected = connectToOwnSocket (connection, path, user);
        if (connected == Connection::made)
        {
            // The length counts UTF-8 bytes, not characters, and leaves out the terminating zero:
            // "é" counts as 2.
            const auto length = (juce::uint32) commandLine.getNumBytesAsUTF8();
            std::array<char, handOverHeaderSize> header {};
            putLittleEndian (header.data(), handOverMagic);
            putLittleEndian (header.data() + 4, length);
            // The length is tested first, so a command line over the limit sends nothing, not even
            // a header that the listener would reject.
            const auto sent = length <= handOverMaxLength && sendFully (connection, header.data(), header.size()) &&
                              sendFully (connection, commandLine.toRawUTF8(), length);
            ::close (connection);
            return sent;
        }
        ::close (connection);
        if (connected == Connection::refused || juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (20);
    }
}

} // namespace ordo
#endif
