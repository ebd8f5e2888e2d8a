#include "text/OutsideText.h"

#include <cstring>

namespace ordo::text
{

namespace
{
    /** Where the root element starts: the first "<" that opens neither a declaration, a
        processing instruction, a comment nor a document type. -1 when there is none. */
    int rootElementStart (const juce::String& text)
    {
        int position = 0;
        for (;;)
        {
            position = text.indexOfChar (position, '<');
            if (position < 0)
                return -1;

            juce::String closing;
            if (text.substring (position, position + 2) == "<?")
                closing = "?>";
            else if (text.substring (position, position + 4) == "<!--")
                closing = "-->";
            else if (text.substring (position, position + 2) == "<!")
                closing = ">";
            else
                return position;

            const auto end = text.indexOf (position + 2, closing);
            if (end < 0)
                return -1;
            position = end + closing.length();
        }
    }

    /** A hexadecimal character reference ("&#x41;") whose digits are not closed by ";". When such
        a reference runs into the end of the text, the reader steps over the terminating zero as if
        it were the ";" and reads on past the end of its buffer. */
    bool hasUnclosedHexReference (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            if (*p != '&' || p[1] != '#' || (p[2] != 'x' && p[2] != 'X'))
                continue;

            auto q = p + 3;
            while (juce::CharacterFunctions::getHexDigitValue (*q) >= 0)
                ++q;
            if (*q != ';')
                return true;
        }
        return false;
    }
} // namespace

bool isWellFormedUtf8 (const char* bytes, size_t size)
{
    const auto* s = reinterpret_cast<const unsigned char*> (bytes);
    for (size_t i = 0; i < size;)
    {
        const unsigned lead = s[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3;
        else
            return false; // a continuation byte, an overlong lead (C0, C1) or beyond U+10FFFF

        if (size - i <= extra)
            return false;

        unsigned codePoint = lead & (0x3Fu >> extra);
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned next = s[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }

        if ((extra == 2 && codePoint < 0x800) || (extra == 3 && (codePoint < 0x10000 || codePoint > 0x10FFFF)))
            return false; // overlong, or too large

        i += extra + 1;
    }
    return true;
}

bool isSafeToParse (const juce::String& text)
{
    // Text made from outside bytes may hold anything; its bytes are what the reader walks.
    const auto* bytes = text.toRawUTF8();
    if (! isWellFormedUtf8 (bytes, std::strlen (bytes)))
        return false;

    if (hasUnclosedHexReference (text))
        return false;

    const auto root = rootElementStart (text);
    return root < 0 || text.indexOf (root, "<?") < 0;
}

bool isSafeToParseFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return true; // nothing the reader would read

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();
    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data) ||
                      juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data)))
        return isSafeToParse (juce::String::createStringFromData (data, (int) size));

    // The reader stops at the first zero byte.
    const auto length = ::strnlen (data, size);
    return isWellFormedUtf8 (data, length) && isSafeToParse (juce::String::fromUTF8 (data, (int) length));
}

std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text)
{
    if (! isSafeToParse (text))
        return nullptr;
    return juce::parseXML (text);
}

} // namespace ordo::text
