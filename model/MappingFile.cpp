#include "model/MappingFile.h"

#include "model/Identifiers.h"
#include "text/OutsideText.h"

namespace
{
void keepFirstOfEachProperty (juce::ValueTree node)
{
    juce::Array<juce::Identifier> names;
    juce::Array<juce::var> values;
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto name = node.getPropertyName (i);
        if (! names.contains (name))
        {
            names.add (name);
            values.add (node.getProperty (name)); // the first with this name
        }
    }

    if (names.size() != node.getNumProperties())
    {
        node.removeAllProperties (nullptr);
        for (int i = 0; i < names.size(); ++i)
            node.setProperty (names[i], values[i], nullptr);
    }

    for (auto child : node)
        keepFirstOfEachProperty (child);
}
} // namespace

juce::ValueTree treeFromXml (const juce::XmlElement& xml)
{
    auto tree = juce::ValueTree::fromXml (xml);
    if (tree.isValid())
        keepFirstOfEachProperty (tree);
    return tree;
}

std::optional<juce::ValueTree> readMappingFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    // As text first (the toolkit turns bytes that are not UTF-8 into text it can read), and
    // never with the toolkit's file-relative entities, which would read other files.
    auto xml = ordo::text::parseOutsideXml (file.loadFileAsString());

    // Anything but a map would replace a mode's map with a foreign tree.
    if (xml == nullptr || ! xml->hasTagName (ids::map.toString()))
        return std::nullopt;

    auto tree = treeFromXml (*xml);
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
