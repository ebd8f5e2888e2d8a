#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

namespace ordo
{

/** The key of the only entry the settings file holds: the `modes` tree as one line of XML. */
extern const char* const modesKey;

/** What a settings file holds for the program. */
struct StoredSettings
{
    /** The entry "modes" as XML; nothing when the file has no such entry or its text is not XML. */
    std::unique_ptr<juce::XmlElement> modes;
};

/**
    Reads a settings file in any of the three forms of the toolkit's property files: compressed
    binary (the form written here), plain binary and XML. Read here rather than by the toolkit's
    property file, which hands its XML form, and the entries' XML, to the toolkit's XML reader.
    Entries whose key or text is not UTF-8 are passed over, like every entry but "modes"; when
    "modes" is given twice, the last counts, as the toolkit reads it.

    A missing file holds nothing. Nothing at all (the file is damaged) when it is none of those
    forms, an XML document whose root is not PROPERTIES, or larger than any settings file, even
    once decompressed.
*/
std::optional<StoredSettings> readSettingsFile (const juce::File& file);

/** A whole settings file in the compressed binary form that holds the tree under "modes" and
    nothing else. */
juce::MemoryBlock settingsFileData (const juce::ValueTree& modes);

} // namespace ordo
