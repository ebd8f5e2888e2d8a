#include "model/MappingFile.h"

#include "model/Identifiers.h"

std::optional<juce::ValueTree> readMappingFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    auto xml = juce::XmlDocument::parse (file);

    // Anything but a map would replace a mode's map with a foreign tree.
    if (xml == nullptr || ! xml->hasTagName (ids::map.toString()))
        return std::nullopt;

    auto tree = juce::ValueTree::fromXml (*xml);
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
