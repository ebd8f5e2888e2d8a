#include "model/SettingsFile.h"

#include "model/BoundedFileRead.h"
#include "text/OutsideText.h"
#include "text/OutsideXml.h"

#include <cstring>
#include <optional>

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

    /** The text of a "modes" entry; nothing when it is not UTF-8 or not XML. */
    std::unique_ptr<juce::XmlElement> modesFromText (const char* text, size_t length)
    {
        return text::isWellFormedUtf8 (text, length) ? text::parseOutsideXml (text, length) : nullptr;
    }

    /** The entries after the magic number: a count, then pairs of key and text, each ended by a
        zero byte. The toolkit's reader stops quietly at the end of the data; here entries that end
        before their count, or a text without its zero, are a file cut short. */
    std::optional<StoredSettings> readBinaryEntries (const char* data, size_t size)
    {
        StoredSettings stored;
        size_t position = 0;
        bool cutShort = false, modesDamaged = false;
        auto nextString = [&]
        {
            const auto* start = data + position;
            const auto* end = static_cast<const char*> (std::memchr (start, 0, size - position));
            const auto length = end != nullptr ? (size_t) (end - start) : size - position;
            position += end != nullptr ? length + 1 : length;
            cutShort = cutShort || end == nullptr;
            return std::make_pair (start, length);
        };

        if (size < 4)
            return std::nullopt;
        auto count = (int) juce::ByteOrder::littleEndianInt (data);
        if (count < 0)
            return std::nullopt;
        position = 4;

        for (; count > 0; --count)
        {
            if (position >= size)
                return std::nullopt;
            const auto [key, keyLength] = nextString();
            const auto [value, valueLength] = nextString();
            if (cutShort)
                return std::nullopt;
            if (keyLength == std::strlen (modesKey) && std::memcmp (key, modesKey, keyLength) == 0)
            {
                stored.modes = modesFromText (value, valueLength);
                modesDamaged = stored.modes == nullptr;
            }
        }
        if (modesDamaged)
            return std::nullopt;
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
        bool modesDamaged = false;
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
                stored.modes = modesFromText (value.toRawUTF8(), value.getNumBytesAsUTF8());
            }
            modesDamaged = stored.modes == nullptr;
        }
        if (modesDamaged)
            return std::nullopt;
        return stored;
    }
} // namespace

SettingsFileRead readSettingsFile (const juce::File& file)
{
    SettingsFileRead result;
    auto read = readBoundedFile (file, largestSettingsFile);
    switch (read.outcome)
    {
        case BoundedFileRead::Outcome::missing:
            return result;
        case BoundedFileRead::Outcome::notARegularFile:
        case BoundedFileRead::Outcome::unreadable:
            result.outcome = SettingsFileRead::Outcome::unreadable;
            result.reason = read.reason;
            return result;
        case BoundedFileRead::Outcome::tooLarge:
            result.outcome = SettingsFileRead::Outcome::damaged;
            return result;
        case BoundedFileRead::Outcome::read:
            break;
    }

    const auto& bytes = read.bytes;
    auto stored = startsWith (bytes, "CPRP") ? readCompressedEntries (bytes)
                  : startsWith (bytes, "PROP")
                      ? readBinaryEntries (static_cast<const char*> (bytes.getData()) + 4, bytes.getSize() - 4)
                      : readXmlEntries (bytes);
    if (! stored.has_value())
        result.outcome = SettingsFileRead::Outcome::damaged;
    else
        result.stored = std::move (*stored);
    return result;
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
