#pragma once

#include <juce_events/juce_events.h>

#if JUCE_LINUX
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

namespace ordo
{

/**
    Hands a second start's command line to the running instance of the same user.

    The toolkit hands it over by itself on Windows only. Here it travels over a Unix-domain socket
    in the user's private folder (privatefolder::find), and each end makes sure that the other is
    the same user's: the socket is 0600 in a 0700 folder, the sender opens only a socket of its
    user's own and talks only to a process of that user, and the listener takes messages only from
    one. A message is the command line in UTF-8 after two 32-bit little-endian words, the magic
    "ORDO" and the length.
*/
class InstanceChannel
{
public:
    /**
        The running instance (the holder of the InstanceLock) listens; onAnotherInstance is called
        on the message thread. Whatever lies under the socket's name is replaced.
    */
    InstanceChannel (const std::string& privateFolder, uid_t user,
                     std::function<void (const juce::String&)> onAnotherInstance);
    ~InstanceChannel();

    /** False when the socket could not be made: later starts then cannot reach this one. */
    bool isListening() const;

    /** A second start calls this; true when the user's running instance took the command line. */
    static bool sendToRunningInstance (const std::string& privateFolder, uid_t user, const juce::String& commandLine);

    static constexpr const char* socketName = "vint-ordo.socket";

private:
    class Listener;
    struct Delivery;
    std::shared_ptr<Delivery> delivery;
    std::unique_ptr<Listener> listener;
};

} // namespace ordo
#endif
