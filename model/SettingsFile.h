#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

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

/** What reading the settings file found. */
struct SettingsFileRead
{
    enum class Outcome
    {
        read,       // `stored` holds what the file holds; a missing file holds nothing
        unreadable, // the file is there but could not be read now: it may well be sound
        damaged     // it was read, and is no settings file, or one cut short
    };

    Outcome outcome = Outcome::read;
    StoredSettings stored;
    juce::String reason; // why it is unreadable, in words for the user
};

/**
    Reads a settings file in any of the three forms of the toolkit's property files: compressed
    binary (the form written here), plain binary and XML. Read here rather than by the toolkit's
    property file, which hands its XML form, and the entries' XML, to the toolkit's XML reader.
    Every entry but "modes" is passed over, whatever its key or text; when "modes" is given twice,
    the last counts, as the toolkit reads it.

    Unreadable when the file cannot be opened or read to its end, or the path names no regular file
    (a folder, a named pipe: not opened, see readBoundedFile). Damaged when it is none of those
    forms, an XML document whose root is not PROPERTIES, larger than any settings file (even once
    decompressed), binary entries that end before their count or inside a text, or a "modes"
    entry whose text is not UTF-8 XML: that is what a file cut short or overwritten in part
    looks like.
*/
SettingsFileRead readSettingsFile (const juce::File& file);

/** A whole settings file in the compressed binary form that holds the tree under "modes" and
    nothing else. */
juce::MemoryBlock settingsFileData (const juce::ValueTree& modes);

} // namespace ordo
