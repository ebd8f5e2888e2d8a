#include "model/MappingFile.h"

#include "model/Identifiers.h"
#include "text/OutsideXml.h"

std::optional<juce::ValueTree> readMappingFile (const juce::File& file)
{
    // A file far larger than any mapping is not read into memory at all.
    if (! file.existsAsFile() || file.getSize() > (juce::int64) ordo::text::xmlLimits::maxBytes)
        return std::nullopt;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return std::nullopt;
    auto xml = ordo::text::parseOutsideXml (bytes);

    // Anything but a map would replace a mode's map with a foreign tree.
    if (xml == nullptr || ! xml->hasTagName (ids::map.toString()))
        return std::nullopt;

    auto tree = ordo::text::treeFromOutsideXml (*xml);
    if (! tree.isValid())
        return std::nullopt;
    return tree;
}

bool writeMappingFile (const juce::XmlElement& map, const juce::File& file)
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return map.writeTo (file, format);
}

juce::File withMappingExtension (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFileExtension().isNotEmpty())
        return chosen;
    return chosen.withFileExtension ("ordo");
}
