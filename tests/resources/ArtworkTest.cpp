/*
 * Checks the embedded pictures by name: their size and pixel format, which of two drawings a
 * display scale picks, that unknown names give an invalid image and that repeated requests share
 * one decoded picture. The tables give sizes in pixels, and each row runs under a SCOPED_TRACE so
 * that a failure names its picture. The last test reads pixels from the keyboard pictures and
 * counts their keys.
 */
#include "resources/Artwork.h"

#include <gtest/gtest.h>

TEST (Artwork, EveryPictureIsEmbeddedAtTheSizeItIsShownAt)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = { { "kbd3.png", 675, 174 }, { "kbd4.png", 675, 174 },    { "kbd5.png", 675, 174 },
                           { "kbd6.png", 675, 174 }, { "kbd8.png", 675, 174 },    { "knoNor.png", 76, 39 },
                           { "monNor.png", 76, 38 }, { "OrloLogo.png", 175, 51 }, { "prod.png", 289, 37 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = ordo::artwork::get (c.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    }
}

TEST (Artwork, DisplaysScaledAboveOneGetThePicturesDrawnAtTwiceTheSize)
{
    struct Case
    {
        const char* name;
        double displayScale;
        int width;
        int height;
    };
    // The choice is between two drawings, not a resize to the exact scale: 1.5 already gives the
    // double-size kbd8.png, 1350 by 348, while 0.5 gives the plain kbd3.png, 675 by 174.
    const Case cases[] = {
        { "kbd5.png", 1.0, 675, 174 },
        { "kbd5.png", 2.0, 1350, 348 },
        { "kbd8.png", 1.5, 1350, 348 },
        { "knoNor.png", 2.0, 152, 78 },
        { "monNor.png", 2.0, 152, 76 },
        { "prod.png", 2.0, 578, 74 },
        { "prod.png", 1.0, 289, 37 },
        { "kbd3.png", 0.5, 675, 174 },
        // One picture for every scale: already drawn at twice the size it is shown at.
        { "OrloLogo.png", 2.0, 175, 51 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.displayScale));
        const auto image = ordo::artwork::get (c.name, c.displayScale);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
    }
    EXPECT_FALSE (ordo::artwork::get ("kbd7.png", 2.0).isValid());
}

TEST (Artwork, TheWindowIconIsEmbedded)
{
    const auto icon = ordo::artwork::windowIcon();
    ASSERT_TRUE (icon.isValid());
    EXPECT_EQ (icon.getWidth(), 128);
    EXPECT_EQ (icon.getHeight(), 128);
}

TEST (Artwork, UnknownNamesGiveAnInvalidImage)
{
    // Names must match exactly: another case, an underscore for the dot, a path in front or a line
    // break behind is enough to miss.
    for (const char* name : { "", "kbd7.png", "kbd3_png", "KBD3.PNG", "../kbd3.png", "kbd3.png\n" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (ordo::artwork::get (name).isValid());
    }
}

TEST (Artwork, RepeatedRequestsShareOneDecodedImage)
{
    const auto first = ordo::artwork::get ("kbd5.png");
    const auto second = ordo::artwork::get ("kbd5.png");
    // Both images are still held here, so equal addresses mean shared pixels and not memory used
    // again after the first was freed.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
}

// Counts the black keys the picture really shows, along a row that crosses them: they are the
// dark runs between the first and the last white key.
TEST (Artwork, KeyboardsShowTheBlackKeysOfTheirRange)
{
    struct Case
    {
        const char* name;
        int blackKeys;
        int whiteKeys;
    };
    // Black and white keys add up to the size of the keyboard: 10 + 15 = 25 for the first row, 36
    // + 52 = 88 for the last.
    const Case cases[] = { { "kbd3.png", 10, 15 },
                           { "kbd4.png", 15, 22 },
                           { "kbd5.png", 20, 29 },
                           { "kbd6.png", 25, 36 },
                           { "kbd8.png", 36, 52 } };

    // Counts the stretches of row y whose pixels satisfy isInRun. Both ends are first trimmed to a
    // pixel of brightness 0.8 or more, so that a dark border beside the keys is not taken for a
    // black key.
    auto runsOf = [] (const juce::Image& image, int y, auto isInRun)
    {
        int first = 0, last = image.getWidth() - 1;
        while (first < last && image.getPixelAt (first, y).getBrightness() < 0.8f)
            ++first;
        while (last > first && image.getPixelAt (last, y).getBrightness() < 0.8f)
            --last;

        int runs = 0;
        bool inRun = false;
        for (int x = first; x <= last; ++x)
        {
            const bool now = isInRun (image.getPixelAt (x, y));
            // A run counts at its first pixel only: dark, dark, light, dark gives 2.
            runs += (now && ! inRun) ? 1 : 0;
            inRun = now;
        }
        return runs;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = ordo::artwork::get (c.name);
        ASSERT_TRUE (image.isValid());

        EXPECT_EQ (runsOf (image, 60, [] (juce::Colour p) { return p.getBrightness() < 0.3f; }), c.blackKeys);
        EXPECT_EQ (runsOf (image, 150, [] (juce::Colour p) { return p.getBrightness() > 0.8f; }), c.whiteKeys);
    }
}
