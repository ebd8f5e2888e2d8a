#include "app/PrivateRuntimeFolder.h"

#if JUCE_LINUX
#include <sys/stat.h>

namespace ordo::privatefolder
{

Fault check (const std::string& path, uid_t user)
{
    struct stat status
    {
    };
    if (::lstat (path.c_str(), &status) != 0)
        return Fault::missing;
    if (S_ISLNK (status.st_mode))
        return Fault::symbolicLink;
    if (! S_ISDIR (status.st_mode))
        return Fault::notAFolder;
    if (status.st_uid != user)
        return Fault::ownedByAnotherUser;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return Fault::openToOthers;
    if ((status.st_mode & S_IRWXU) != S_IRWXU)
        return Fault::closedToOwner;
    return Fault::none;
}

std::string fallbackName (uid_t user)
{
    return "vint-ordo-" + std::to_string (user);
}

std::optional<std::string> find (const char* runtimeFolder, const std::string& temporaryRoot, uid_t user)
{
    if (runtimeFolder != nullptr && runtimeFolder[0] == '/' && check (runtimeFolder, user) == Fault::none)
        return std::string (runtimeFolder);

    // A folder of the user's own under the shared temporary root. Another user may have made one
    // under that name first, or put a link there: the check after mkdir refuses both.
    const auto fallback = temporaryRoot + "/" + fallbackName (user);
    ::mkdir (fallback.c_str(), S_IRWXU);
    if (check (fallback, user) == Fault::none)
        return fallback;
    return std::nullopt;
}

} // namespace ordo::privatefolder
#endif
