/*
 * Paints a piano key bed for a range of MIDI notes. keyRangeForKeyCount turns a model's key count
 * into the range that drawKeyboard takes. The picture is built in layers, and the order matters:
 * body, grey backing, white keys, rail shadow, then black keys overlapping them all. Both key
 * passes take their positions from the same rounded edges, so black keys stay aligned with the
 * gaps between white ones.
 */
#include "tools/artwork/KeyboardArt.h"

#include "tools/artwork/Canvas.h"
#include "tools/artwork/Palette.h"

namespace ordo::artwork
{
namespace
{
    // The margins leave 675 - 2 * 10 = 655 units across and 174 - 18 - 3 = 153 units down for the
    // keys.
    constexpr int width = 675;
    constexpr int height = 174;
    constexpr int sideCheek = 10;
    constexpr int topRail = 18;
    constexpr int frontLip = 3;

    // Real keyboards do not centre black keys on the gap: the C#/D# pair and the F#/G#/A#
    // triple spread outwards. Offsets are fractions of a white key's width.
    float blackKeyOffset (int note) noexcept
    {
        switch (note % 12)
        {
            case 1:
                return -0.10f;
            case 3:
                return 0.10f;
            case 6:
                return -0.13f;
            case 10:
                return 0.13f;
            // G# (8) ends up here too: as the middle key of its triple it stays on the gap.
            default:
                return 0.0f;
        }
    }

    void drawBody (juce::Graphics& g)
    {
        auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
        g.setGradientFill (
            juce::ColourGradient::vertical (palette::bodyTop, 0.0f, palette::bodyBottom, (float) height));
        g.fillRoundedRectangle (bounds, 9.0f);

        g.setColour (juce::Colours::white.withAlpha (0.18f));
        // Pulled in by half a unit so that the one-unit outline lies wholly inside the body's
        // edge.
        g.drawRoundedRectangle (bounds.reduced (0.5f), 9.0f, 1.0f);

        // Felt strip along the back edge of the keys.
        g.setColour (palette::accentDark);
        g.fillRect (sideCheek, topRail - 3, width - 2 * sideCheek, 3);
        g.setColour (palette::accent);
        g.fillRect (sideCheek, topRail - 3, width - 2 * sideCheek, 1);
    }

    void drawWhiteKey (juce::Graphics& g, juce::Rectangle<float> key)
    {
        juce::Path shape;
        // The four flags round only the two front corners; the back ones stay square against the
        // rail.
        shape.addRoundedRectangle (key.getX(), key.getY(), key.getWidth(), key.getHeight(), 2.5f, 2.5f, false, false,
                                   true, true);

        juce::ColourGradient face (juce::Colour (0xffe4e4e0), 0.0f, key.getY(), juce::Colour (0xffeeeeea), 0.0f,
                                   key.getBottom(), false);
        face.addColour (0.12, juce::Colour (0xfffdfdfb));
        face.addColour (0.90, juce::Colour (0xfff4f4f1));
        g.setGradientFill (face);
        g.fillPath (shape);

        // The rounded front edge of the key catches less light.
        g.setColour (juce::Colour (0xffd6d6d1));
        // A band 4 units high: it starts 5 above the key's end and stops 1 short of it.
        g.fillRect (key.withTop (key.getBottom() - 5.0f).reduced (1.0f, 0.0f).withTrimmedBottom (1.0f));
    }

    void drawBlackKey (juce::Graphics& g, juce::Rectangle<float> key)
    {
        g.setColour (juce::Colours::black.withAlpha (0.28f));
        g.fillRoundedRectangle (key.translated (2.0f, 1.5f), 2.0f);

        g.setColour (juce::Colour (0xff0f1012));
        g.fillRoundedRectangle (key, 2.0f);

        // Top face, shorter than the key: the remaining front part is the sloped nose.
        auto top = key.reduced (2.0f, 0.0f).withTrimmedBottom (9.0f);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff202226), top.getY(),
                                                           juce::Colour (0xff303238), top.getBottom()));
        g.fillRoundedRectangle (top, 1.5f);

        // The nose starts where the top face ends and is 9 - 2 = 7 units high; the last 2 units
        // keep the dark base colour.
        auto nose = key.reduced (2.0f, 0.0f).withTop (top.getBottom()).withTrimmedBottom (2.0f);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff4a4c53), nose.getY(),
                                                           juce::Colour (0xff24262a), nose.getBottom()));
        g.fillRect (nose);

        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.fillRect (top.withWidth (1.0f));
    }
} // namespace

// The integer division moves the start down one octave for every two full octaves: 25 and 37 keys
// start at 48, 49 and 61 keys at 36. The range ends on a C only if numKeys - 1 is a multiple of
// 12, as with 61 keys: 36 to 96.
KeyRange keyRangeForKeyCount (int numKeys)
{
    if (numKeys == 88)
        return { 21, 108 };

    // Smaller models start on a C so that they also end on one.
    const int lowest = 60 - ((numKeys - 1) / 24) * 12;
    return { lowest, lowest + numKeys - 1 };
}

// Expects a note of 0 or more, with C at the multiples of 12; a negative note would give a
// negative remainder and count as white.
bool isBlackKey (int note) noexcept
{
    switch (note % 12)
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

juce::Image drawKeyboard (KeyRange range, float scale)
{
    auto image = makeCanvas (width, height, scale);
    juce::Graphics g (image);
    drawInUnits (g, scale);
    drawBody (g);

    // White keys alone share out the width, so they are counted before anything is placed. The
    // range must hold at least one, as their number becomes a divisor: 25 keys have 15 white ones,
    // each 655 / 15 = 43.67 units wide.
    int numWhite = 0;
    for (int note = range.lowestNote; note <= range.highestNote; ++note)
        numWhite += isBlackKey (note) ? 0 : 1;

    const float keysLeft = (float) sideCheek;
    const float keysWidth = (float) (width - 2 * sideCheek);
    const float keysTop = (float) topRail;
    const float keysHeight = (float) (height - topRail - frontLip);
    const float whiteWidth = keysWidth / (float) numWhite;

    // Whole-pixel edges keep the gaps between white keys crisp.
    auto edge = [&] (int whiteIndex) { return std::round (keysLeft + whiteWidth * (float) whiteIndex); };

    // This backing shows through as the line between neighbouring white keys.
    g.setColour (juce::Colour (0xff8e8e8b));
    g.fillRect (juce::Rectangle<float> (keysLeft, keysTop, keysWidth, keysHeight));

    int whiteIndex = 0;
    for (int note = range.lowestNote; note <= range.highestNote; ++note)
    {
        if (isBlackKey (note))
            continue;
        const float left = edge (whiteIndex);
        const float right = edge (whiteIndex + 1);
        const bool last = whiteIndex == numWhite - 1;
        // The width comes from two rounded edges, so rounding errors never add up. With 52 white
        // keys the first edges are 10, 23 and 35: one key is painted 12 wide, the next 11. The
        // last key has no neighbour to its right and keeps its full width.
        drawWhiteKey (g, { left, keysTop, right - left - (last ? 0.0f : 1.0f), keysHeight });
        ++whiteIndex;
    }

    // Shadow cast by the back rail onto the keys.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.35f), keysTop,
                                                       juce::Colours::transparentBlack, keysTop + 9.0f));
    g.fillRect (juce::Rectangle<float> (keysLeft, keysTop, keysWidth, 9.0f));

    const float blackWidth = whiteWidth * 0.58f;
    const float blackHeight = keysHeight * 0.62f;
    // The count restarts and now means the white keys already passed, so edge (whiteIndex) is the
    // boundary the black key straddles.
    whiteIndex = 0;
    for (int note = range.lowestNote; note <= range.highestNote; ++note)
    {
        if (! isBlackKey (note))
        {
            ++whiteIndex;
            continue;
        }
        // The half unit centres the key on the one-unit gap, which lies just left of the edge. For
        // C# with 25 keys: 54 - 4.37 - 0.5 = 49.13, and the key starts at 36.
        const float centre = edge (whiteIndex) + whiteWidth * blackKeyOffset (note) - 0.5f;
        drawBlackKey (g, { std::round (centre - blackWidth / 2.0f), keysTop, std::round (blackWidth), blackHeight });
    }

    return image;
}
} // namespace ordo::artwork
