#include "app/InstanceLock.h"

#if JUCE_LINUX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordo
{

InstanceLock::InstanceLock (const std::string& privateFolder, uid_t user)
{
    const auto path = privateFolder + "/" + fileName;
    // No link is followed and nothing blocks (a FIFO under the name would): only a plain file of
    // the user's own is the lock.
    descriptor = ::open (path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return;

    struct stat status
    {
    };
    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode) || status.st_uid != user)
    {
        ::close (descriptor);
        descriptor = -1;
        return;
    }

    while (::flock (descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno == EINTR)
            continue;
        result = errno == EWOULDBLOCK ? Outcome::heldByRunningInstance : Outcome::unavailable;
        ::close (descriptor);
        descriptor = -1;
        return;
    }
    result = Outcome::acquired;
}

InstanceLock::~InstanceLock()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

} // namespace ordo
#endif
