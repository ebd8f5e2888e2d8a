#include "model/SettingsFile.h"

#include "text/OutsideText.h"
#include "text/OutsideXml.h"

#include <cstring>

namespace ordo
{

const char* const modesKey = "modes";

namespace
{
    // A settings file holds a few kilobytes; one beyond the limit of its XML is no settings file.
    constexpr size_t largestSettingsFile = text::xmlLimits::maxBytes;

    bool startsWith (const juce::MemoryBlock& bytes, const char* magic)
    {
        return bytes.getSize() >= 4 && std::memcmp (bytes.getData(), magic, 4) == 0;
    }

    /** The entries after the magic number: a count, then pairs of key and text, each ended by a
        zero byte. Read as the toolkit reads them: up to the count or the end of the data, whichever
        comes first, the last text running to the end when its zero is missing. */
    StoredSettings readBinaryEntries (const char* data, size_t size)
    {
        StoredSettings stored;
        size_t position = 0;
        auto nextString = [&]
        {
            const auto* start = data + position;
            const auto* end = static_cast<const char*> (std::memchr (start, 0, size - position));
            const auto length = end != nullptr ? (size_t) (end - start) : size - position;
            position += end != nullptr ? length + 1 : length;
            return std::make_pair (start, length);
        };

        if (size < 4)
            return stored;
        auto count = (int) juce::ByteOrder::littleEndianInt (data);
        position = 4;

        while (--count >= 0 && position < size)
        {
            const auto [key, keyLength] = nextString();
            const auto [value, valueLength] = nextString();
            if (keyLength == std::strlen (modesKey) && std::memcmp (key, modesKey, keyLength) == 0)
                stored.modes =
                    text::isWellFormedUtf8 (value, valueLength) ? text::parseOutsideXml (value, valueLength) : nullptr;
        }
        return stored;
    }

    std::optional<StoredSettings> readCompressedEntries (const juce::MemoryBlock& file)
    {
        juce::MemoryInputStream compressed (static_cast<const char*> (file.getData()) + 4, file.getSize() - 4, false);
        juce::GZIPDecompressorInputStream decompressed (compressed);
        juce::MemoryBlock entries;
        {
            juce::MemoryOutputStream out (entries, false);
            out.writeFromInputStream (decompressed, (juce::int64) largestSettingsFile + 1);
        }
        if (entries.getSize() > largestSettingsFile)
            return std::nullopt; // most likely a few bytes that decompress into a great many
        return readBinaryEntries (static_cast<const char*> (entries.getData()), entries.getSize());
    }

    std::optional<StoredSettings> readXmlEntries (const juce::MemoryBlock& file)
    {
        auto document = text::parseOutsideXml (file);
        if (document == nullptr || ! document->getTagName().equalsIgnoreCase ("PROPERTIES"))
            return std::nullopt;

        StoredSettings stored;
        for (auto* entry : document->getChildIterator())
        {
            if (! entry->getTagName().equalsIgnoreCase ("VALUE") || entry->getStringAttribute ("name") != modesKey)
                continue;

            // The entry's first child, an element or a text, or else its "val" attribute.
            auto* first = entry->getFirstChildElement();
            if (first != nullptr && ! first->isTextElement())
            {
                entry->removeChildElement (first, false);
                stored.modes.reset (first);
            }
            else
            {
                const auto value = first != nullptr ? first->getText() : entry->getStringAttribute ("val");
                stored.modes = text::parseOutsideXml (value.toRawUTF8(), value.getNumBytesAsUTF8());
            }
        }
        return stored;
    }
} // namespace

std::optional<StoredSettings> readSettingsFile (const juce::File& file)
{
    if (! file.exists())
        return StoredSettings {};

    juce::MemoryBlock bytes;
    if (file.getSize() > (juce::int64) largestSettingsFile || ! file.loadFileAsData (bytes))
        return std::nullopt;

    if (startsWith (bytes, "CPRP"))
        return readCompressedEntries (bytes);
    if (startsWith (bytes, "PROP"))
        return readBinaryEntries (static_cast<const char*> (bytes.getData()) + 4, bytes.getSize() - 4);
    return readXmlEntries (bytes);
}

juce::MemoryBlock settingsFileData (const juce::ValueTree& modes)
{
    juce::MemoryBlock data;
    {
        juce::MemoryOutputStream out (data, false);
        out.write ("CPRP", 4);
        juce::GZIPCompressorOutputStream compressed (out, 9);
        compressed.writeInt (1);
        compressed.writeString (modesKey);
        // A tree's XML has no text elements, the one thing the toolkit's one-line writer cannot take.
        const auto xml = modes.createXml();
        compressed.writeString (xml != nullptr
                                    ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                    : juce::String());
    }
    return data;
}

} // namespace ordo
