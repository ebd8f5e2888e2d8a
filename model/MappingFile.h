#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <optional>

/** Reads a mapping file; nothing when it is missing, unreadable, not XML or not a `map`. */
std::optional<juce::ValueTree> readMappingFile (const juce::File& file);

/** Writes a `map` node as UTF-8 XML; false when the file could not be written. */
bool writeMappingFile (const juce::XmlElement& map, const juce::File& file);
