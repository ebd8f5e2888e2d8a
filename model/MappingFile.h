#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <optional>

/**
    The tree of an XML element as the toolkit converts it, except that an attribute given twice
    counts once, with its first value. The toolkit would keep both: every reader sees the first,
    but writing the tree back keeps the last, so a map would change by being saved and read again.
*/
juce::ValueTree treeFromXml (const juce::XmlElement& xml);

/** Reads a mapping file; nothing when it is missing, unreadable, not XML (or XML the toolkit's
    reader cannot be trusted with, see text/OutsideText.h) or not a `map`. */
std::optional<juce::ValueTree> readMappingFile (const juce::File& file);

/** Writes a `map` node as UTF-8 XML; false when the file could not be written. */
bool writeMappingFile (const juce::XmlElement& map, const juce::File& file);
