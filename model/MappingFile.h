#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <optional>

/** Reads a mapping file; nothing when it is missing, no regular file (a folder, a named pipe, a
    device), larger than any mapping, unreadable, not XML (see text/OutsideXml.h for what that takes,
    limits included) or not a `map`. */
std::optional<juce::ValueTree> readMappingFile (const juce::File& file);

/** Writes a `map` node as UTF-8 XML, whole (see writeFileWhole): false when the file could not be
    written, and then the file is as it was. A folder, a named pipe or a device is not written over. */
bool writeMappingFile (const juce::XmlElement& map, const juce::File& file);

/**
    The file a mapping is saved to: a chosen name without an extension gets ".ordo", so that
    "Load File", which lists *.ordo, finds it again. A name with an extension keeps it.
*/
juce::File withMappingExtension (const juce::File& chosen);
