/*
 * Runs a table of byte strings through the UTF-8 check and compares each answer with the one
 * expected, from plain ASCII to overlong and truncated sequences.
 */
#include "text/OutsideText.h"

#include <gtest/gtest.h>

#include <string>

TEST (OutsideText, OnlyStrictlyWellFormedUtf8Passes)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool wellFormed;
    };
    // The bounds sit side by side: F4 8F BF BF is U+10FFFF and passes, while F4 90 80 80 would be
    // U+110000 and fails. C0 AD carries the bits of 0x2D, a hyphen, in two bytes where one is
    // enough.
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
