/*
 * Checks that the editor draws its text in its built-in typeface and doesn't search the system for
 * fonts. The first test follows the environment variable that steers the toolkit's font search;
 * the second asks the look and feel for typefaces and tries a glyph from each.
 */
#include "app/EditorTypeface.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#if defined(__linux__)
TEST (EditorTypeface, TheFontSearchFindsNothingUnlessTheUserChoseFolders)
{
    ::unsetenv ("JUCE_FONT_PATH");
    // With the variable unset, the call has to point it at a folder that doesn't exist, so the
    // search has nothing to read.
    ordo::skipFontSearch();
    const char* chosen = std::getenv ("JUCE_FONT_PATH");
    ASSERT_NE (chosen, nullptr);
    EXPECT_FALSE (juce::File (chosen).exists());

    ::setenv ("JUCE_FONT_PATH", "/home/someone/fonts", 1);
    // A value that is already there is the user's choice and has to survive the call.
    ordo::skipFontSearch();
    EXPECT_STREQ (std::getenv ("JUCE_FONT_PATH"), "/home/someone/fonts");
    ::unsetenv ("JUCE_FONT_PATH");
}
#endif

TEST (EditorTypeface, EveryTextIsDrawnInTheBuiltInTypefaceBoldWhereAsked)
{
    // The regular face's style as the system names it: the font file's own name on Linux; on
    // Windows the weight it was asked for.
#if JUCE_WINDOWS
    const char* const regularStyle = "Regular";
#else
    const char* const regularStyle = "Book";
#endif
    ordo::EditorLookAndFeel lookAndFeel;
    struct Case
    {
        juce::Font font;
        const char* style;
    };
    // Only bold changes the face: italic, an unknown font name and the monospaced default all end
    // in the same family.
    const Case cases[] = {
        { juce::Font (15.0f), regularStyle },
        { juce::Font (15.0f, juce::Font::bold), "Bold" },
        { juce::Font (15.0f, juce::Font::italic), regularStyle },
        { juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"), regularStyle },
        { juce::Font (juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::plain).withTypefaceStyle ("Bold"),
          "Bold" },
        { juce::Font ("Some Font Nobody Has", 12.0f, juce::Font::plain), regularStyle },
        { juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::bold), "Bold" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.font.toString());
        const auto typeface = lookAndFeel.getTypefaceForFont (c.font);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "DejaVu Sans");
        EXPECT_EQ (typeface->getStyle(), c.style);
        // Glyphs come out of it: a typeface that parsed as empty would draw nothing, silently.
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions ("A", glyphs, offsets);
        // One letter must give one glyph, which also makes glyphs[0] valid below.
        ASSERT_EQ (glyphs.size(), 1);
        juce::Path outline;
        typeface->getOutlineForGlyph (glyphs[0], outline);
        EXPECT_FALSE (outline.isEmpty());
    }
}
