#pragma once

#include "model/BoundedFileRead.h"

#include <juce_core/juce_core.h>

namespace ordo::test
{

/** What lies at a path, in a word and its content: two equal answers mean nothing there changed. */
inline juce::String describeOnDisk (const juce::File& file)
{
    if (file.isSymbolicLink())
        return "link to " + file.getNativeLinkedTarget();
    switch (ordo::statusOfPath (file).kind)
    {
        case ordo::PathStatus::Kind::missing:
            return "nothing";
        case ordo::PathStatus::Kind::unknown:
            return "unknown";
        case ordo::PathStatus::Kind::notARegularFile:
            if (file.isDirectory())
                return "folder of " + juce::String (file.getNumberOfChildFiles (juce::File::findFilesAndDirectories));
            return "special file";
        case ordo::PathStatus::Kind::regularFile:
            break;
    }
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return "unreadable file";
    return "file " + bytes.toBase64Encoding();
}

/** The names of every file in the folder, hidden ones included, sorted and separated by commas. */
inline juce::String namesInFolder (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (child.getFileName());
    names.sort (false);
    return names.joinIntoString (",");
}

} // namespace ordo::test
