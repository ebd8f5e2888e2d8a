#include "text/OutsideText.h"

#include <gtest/gtest.h>

namespace
{
/** Text holding exactly these bytes, as the toolkit keeps what it reads from a stream. */
juce::String rawText (const char* bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + std::strlen (bytes)));
}
} // namespace

// The cases marked "hangs" would keep the toolkit's reader busy for ever; they must never reach it.
TEST (OutsideText, RefusesWhatTheToolkitsReaderCannotTakeAndParsesTheRest)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool safe;
        const char* rootTag; // when parsed
    };
    const Case cases[] = {
        { "a plain document", "<map mode=\"Logic\"><controls/></map>", true, "map" },
        { "declaration, comment, instruction and type before the root",
          "<?xml version=\"1.0\"?>\n<!-- c --><?style x?><!DOCTYPE map><map/>", true, "map" },
        { "text with accents", juce::String::fromUTF8 ("<e n=\"caf\xc3\xa9\">\xc3\xbc</e>"), true, "e" },
        { "an instruction in the content followed by text (hangs)", "<e><?pi?>text</e>", false, nullptr },
        { "the shortest such document (hangs)",
          "<e><?"
          "?>e",
          false, nullptr },
        { "an instruction deeper down", "<a><b><?x y?></b></a>", false, nullptr },
        { "an instruction inside a comment in the content", "<a><!-- <? --></a>", false, nullptr },
        { "character references closed", "<a n=\"&#x41;&#65;\">&#X42;&amp;</a>", true, "a" },
        { "a hex reference open at the end (reads past it)", "<c><f>&#X131", false, nullptr },
        { "a hex reference open in an attribute", "<c n=\"&#x41\"/>", false, nullptr },
        { "a lead byte without its continuation (hangs)", rawText ("<map>ch\xe1<?x?></map>"), false, nullptr },
        { "a stray continuation byte", rawText ("<map n=\"\xaa\"/>"), false, nullptr },
        { "bytes that are never UTF-8", rawText ("<a>\xff\xfe</a>"), false, nullptr },
        { "not XML at all", "hello", true, nullptr },
        { "nothing", "", true, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (ordo::text::isSafeToParse (c.text), c.safe);
        auto parsed = ordo::text::parseOutsideXml (c.text);
        if (c.rootTag == nullptr)
            EXPECT_EQ (parsed, nullptr);
        else if (parsed == nullptr)
            ADD_FAILURE() << "not parsed";
        else
            EXPECT_EQ (parsed->getTagName(), c.rootTag);
    }
}

TEST (OutsideText, FilesAreJudgedByTheirBytes)
{
    juce::TemporaryFile temporary;
    const auto file = temporary.getFile();
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool safe;
    };
    auto ascii = [] (const char* text) { return std::vector<unsigned char> (text, text + std::strlen (text)); };
    auto utf16 = [] (const char* text)
    {
        std::vector<unsigned char> bytes { 0xFF, 0xFE };
        for (; *text != 0; ++text)
            bytes.insert (bytes.end(), { (unsigned char) *text, 0 });
        return bytes;
    };
    const Case cases[] = {
        { "UTF-8", ascii ("<PROPERTIES><VALUE name=\"modes\" val=\"x\"/></PROPERTIES>"), true },
        { "UTF-8 with a byte-order mark", ascii ("\xef\xbb\xbf<a/>"), true },
        { "UTF-16 with a byte-order mark", utf16 ("<a/>"), true },
        { "UTF-16 with an instruction in the content", utf16 ("<a><?x?>t</a>"), false },
        { "Latin-1", ascii ("<a n=\"caf\xe9\"/>"), false },
        { "an instruction in the content", ascii ("<a><?x?>t</a>"), false },
        { "zero bytes end what is read", { '<', 'a', '/', '>', 0, 0xFF, 0xFE }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_EQ (ordo::text::isSafeToParseFile (file), c.safe);
    }
}

TEST (OutsideText, OnlyStrictlyWellFormedUtf8Passes)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        { "ASCII", "send --port x", true },
        { "two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", true },
        { "the largest code point", "\xf4\x8f\xbf\xbf", true },
        { "an encoded surrogate (the toolkit writes these for UTF-16)", "\xed\xa0\x80", true },
        { "Latin-1", "caf\xe9", false },
        { "a stray continuation byte", "\x80", false },
        { "a sequence cut short", "\xe2\x82", false },
        { "an overlong hyphen", "\xc0\xad", false },
        { "an overlong zero", "\xc0\x80", false },
        { "an overlong three-byte form", "\xe0\x80\xaf", false },
        { "an overlong four-byte form", "\xf0\x80\x80\xaf", false },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", false },
        { "bytes never used", "\xfe\xff", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (ordo::text::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed);
    }
}
