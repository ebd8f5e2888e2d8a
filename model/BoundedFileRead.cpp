/*
 * Answers what a path names from a stat call, and reads a regular file into memory up to a byte
 * limit. readBoundedFile turns each status other than a regular file into an outcome and a reason
 * before it opens a stream. The limit is tested twice, on the size from stat and on the bytes that
 * arrived, because the file can change between the two steps.
 */
#include "model/BoundedFileRead.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace ordo
{

PathStatus statusOfPath (const juce::File& file)
{
    // An empty File has no path to ask the system about, so it counts as missing.
    if (file == juce::File())
        return { PathStatus::Kind::missing, 0, {} };

#if JUCE_WINDOWS
    struct _stat64 info
    {
    };
    const bool found = ::_wstat64 (file.getFullPathName().toWideCharPointer(), &info) == 0;
    // Kept at once, since a later library call may overwrite errno. It means something only when
    // the call failed, so it is read only under ! found.
    const int error = errno;
    const bool regular = (info.st_mode & _S_IFMT) == _S_IFREG;
    const bool absent = error == ENOENT;
#else
    struct stat info
    {
    };
    const bool found = ::stat (file.getFullPathName().toRawUTF8(), &info) == 0;
    const int error = errno;
    const bool regular = S_ISREG (info.st_mode);
    const bool absent = error == ENOENT || error == ENOTDIR;
#endif
    if (! found)
    {
        // Tested before the general failure, so that a plain absence does not reach the user as a
        // system error.
        if (absent)
            return { PathStatus::Kind::missing, 0, {} };
        return { PathStatus::Kind::unknown, 0, juce::String (std::strerror (error)) };
    }
    if (! regular)
        return { PathStatus::Kind::notARegularFile, 0, {} };
    return { PathStatus::Kind::regularFile, (juce::int64) info.st_size, {} };
}

BoundedFileRead readBoundedFile (const juce::File& file, size_t maxBytes)
{
    BoundedFileRead result;
    const auto path = file.getFullPathName();
    const auto status = statusOfPath (file);
    switch (status.kind)
    {
        case PathStatus::Kind::missing:
            result.outcome = BoundedFileRead::Outcome::missing;
            result.reason = path + " does not exist";
            return result;
        case PathStatus::Kind::notARegularFile:
            result.outcome = BoundedFileRead::Outcome::notARegularFile;
            result.reason = path + " is not a file";
            return result;
        case PathStatus::Kind::unknown:
            result.outcome = BoundedFileRead::Outcome::unreadable;
            result.reason = path + ": " + status.systemMessage;
            return result;
        case PathStatus::Kind::regularFile:
            break;
    }

    // A file of exactly maxBytes passes.
    if (status.size > (juce::int64) maxBytes)
    {
        result.outcome = BoundedFileRead::Outcome::tooLarge;
        result.reason = path + " is larger than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxBytes);
        return result;
    }

    juce::FileInputStream in (file);
    if (! in.openedOk())
    {
        result.outcome = BoundedFileRead::Outcome::unreadable;
        result.reason = path + ": " + in.getStatus().getErrorMessage();
        return result;
    }

    // Read to the end rather than by the size seen before: the file may have grown since.
    {
        // The stream may hold more room in the block than it has filled. It trims the block to the
        // bytes written when it is destroyed, so this scope must end before getSize is asked
        // below.
        juce::MemoryOutputStream out (result.bytes, false);
        // The one extra byte tells a full file from one too long: with a limit of 100, up to 101
        // bytes are taken, and a size of 101 is refused below.
        out.writeFromInputStream (in, (juce::int64) maxBytes + 1);
    }
    if (in.getStatus().failed())
    {
        // Drops the part already read, so a failed result carries no bytes.
        result.bytes.reset();
        result.outcome = BoundedFileRead::Outcome::unreadable;
        result.reason = path + ": " + in.getStatus().getErrorMessage();
        return result;
    }
    if (result.bytes.getSize() > maxBytes)
    {
        result.bytes.reset();
        result.outcome = BoundedFileRead::Outcome::tooLarge;
        result.reason = path + " is larger than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxBytes);
        return result;
    }
    result.outcome = BoundedFileRead::Outcome::read;
    return result;
}

} // namespace ordo
