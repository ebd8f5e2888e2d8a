#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <optional>
#include <string>
#include <sys/types.h>

namespace ordo
{

/**
    A folder that only its user can reach, where the editor keeps its single-instance lock and the
    socket that hands a second start over to the running editor.

    A folder that another user can write (the shared /tmp, /var/tmp) lets that user create those
    names first: take the lock, so that the editor never starts, or listen in the editor's place.
    Inside a folder that only its owner can enter, nobody else can make, replace or open a thing.
*/
namespace privatefolder
{
    /** Why a folder is not private to its user; none when it is. */
    enum class Fault
    {
        none,
        missing,
        notAFolder,
        symbolicLink,
        ownedByAnotherUser,
        openToOthers,
        closedToOwner
    };

    /**
        Looks at the path itself (a symbolic link is never followed): a folder owned by the user,
        with read, write and search for the owner and nothing for the group and others.
    */
    Fault check (const std::string& path, uid_t user);

    /**
        The user's private folder for the lock and the socket: the runtime folder
        (XDG_RUNTIME_DIR, which the session makes for the user alone) when it is set, absolute and
        private; otherwise temporaryRoot/vint-ordo-<uid>, made with mode 0700 when missing and
        taken only when it is private. Nothing when neither is.
    */
    std::optional<std::string> find (const char* runtimeFolder, const std::string& temporaryRoot, uid_t user);

    /** The folder name under the temporary root for a user: vint-ordo-<uid>. */
    std::string fallbackName (uid_t user);
} // namespace privatefolder

} // namespace ordo
#endif
