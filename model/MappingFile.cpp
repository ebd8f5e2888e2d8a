#include "model/MappingFile.h"

#include "model/BoundedFileRead.h"
#include "model/Identifiers.h"
#include "model/WholeFileWrite.h"
#include "text/OutsideXml.h"

std::optional<juce::ValueTree> readMappingFile (const juce::File& file)
{
    // A file far larger than any mapping is not read into memory at all, and a named pipe or a
    // device is not opened: either could hold the editor up for good.
    auto read = ordo::readBoundedFile (file, ordo::text::xmlLimits::maxBytes);
    if (read.outcome != ordo::BoundedFileRead::Outcome::read)
        return std::nullopt;
    auto xml = ordo::text::parseOutsideXml (read.bytes);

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
    // Saving over a named pipe or a device would put a file in its place; over a folder, fail later.
    if (ordo::statusOfPath (file).kind == ordo::PathStatus::Kind::notARegularFile)
        return false;

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    // Whole, as the settings are: a full disk or a removed stick leaves the old file as it was.
    return ordo::writeFileWhole (file,
                                 [&] (juce::OutputStream& out)
                                 {
                                     map.writeTo (out, format);
                                     return true;
                                 })
        .wasOk();
}

juce::File withMappingExtension (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFileExtension().isNotEmpty())
        return chosen;
    return chosen.withFileExtension ("ordo");
}
