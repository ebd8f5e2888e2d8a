#pragma once

#include <juce_core/juce_core.h>

namespace ordo
{

/** What a path names, found out without opening it (symbolic links followed). */
struct PathStatus
{
    enum class Kind
    {
        missing, // nothing there, or a folder on the way is missing
        regularFile,
        notARegularFile, // a folder, a named pipe, a device, a socket
        unknown          // the system would not say (no permission on the way, a loop of links, ...)
    };

    Kind kind = Kind::missing;
    juce::int64 size = 0;       // a regular file's size
    juce::String systemMessage; // why it is unknown
};

PathStatus statusOfPath (const juce::File& file);

/** A file from outside read whole into memory, or why it was not. */
struct BoundedFileRead
{
    enum class Outcome
    {
        read,
        missing,
        notARegularFile,
        tooLarge,
        unreadable // it is there, but could not be opened or read to its end (permissions, a lock, a read error)
    };

    Outcome outcome = Outcome::missing;
    juce::MemoryBlock bytes; // when read
    juce::String reason;     // otherwise, in words for the user
};

/**
    Reads a file of at most `maxBytes`. Anything but a regular file is refused before it is
    opened: opening a named pipe waits until someone writes to it, and a device may never end.
    A file larger than the limit is refused without reading it, and a read that fails part-way
    is a failure, not a shorter file.
*/
BoundedFileRead readBoundedFile (const juce::File& file, size_t maxBytes);

} // namespace ordo
