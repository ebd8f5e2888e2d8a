#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <string>
#include <sys/types.h>

namespace ordo
{

/**
    The editor's single-instance lock for one user: an flock on a file in the user's private
    folder, held as long as this object lives and given up by the system when the process ends,
    however it ends.

    The toolkit's own lock is one file under /var/tmp for every user of the machine: the first
    user's file bars the others from it, and another user who holds a lock on it keeps the
    editor from starting at all.
*/
class InstanceLock
{
public:
    enum class Outcome
    {
        acquired,
        heldByRunningInstance,
        unavailable
    };

    /** Tries once, without waiting. The folder must be the user's private one. */
    InstanceLock (const std::string& privateFolder, uid_t user);
    ~InstanceLock();

    Outcome outcome() const { return result; }

    static constexpr const char* fileName = "vint-ordo.lock";

private:
    int descriptor = -1;
    Outcome result = Outcome::unavailable;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};

} // namespace ordo
#endif
