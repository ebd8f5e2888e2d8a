/*
 * Paints the application icon at any pixel size from a single layout. drawApplicationIcon sets a
 * scaling transform first, so the helpers work in layout units and know nothing of pixels. It then
 * paints from back to front: the tile, the knob arc and the keys. One flag, worked out from the
 * size, switches them all between a detailed and a bolder version.
 */
#include "tools/artwork/IconArt.h"

#include "tools/artwork/Palette.h"

namespace ordo::artwork
{
namespace
{
    // Everything is laid out on a 256-unit square and scaled to the requested size.
    constexpr float unit = 256.0f;

    // The shadow is the tile shifted 4 units down, so the margin must be at least 4: the small
    // version ends at 252 + 4 = 256, exactly the picture's edge.
    void drawTile (juce::Graphics& g, float margin, float corner)
    {
        const auto tile = juce::Rectangle<float> (margin, margin, unit - 2.0f * margin, unit - 2.0f * margin);
        g.setColour (juce::Colours::black.withAlpha (0.30f));
        g.fillRoundedRectangle (tile.translated (0.0f, 4.0f), corner);
        g.setGradientFill (
            juce::ColourGradient::vertical (palette::bodyTop, tile.getY(), palette::bodyBottom, tile.getBottom()));
        g.fillRoundedRectangle (tile, corner);
    }

    // Angles run clockwise from the top, so the arc leaves a quarter turn open at the bottom. The
    // radius is measured to the middle of the stroke: 44 with a thickness of 14 reaches out to 51.
    void drawKnobArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, bool pointer)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::degreesToRadians (-135.0f),
                           juce::degreesToRadians (135.0f), true);
        g.setGradientFill (juce::ColourGradient (palette::accent.brighter (0.35f), centre.x - radius, centre.y - radius,
                                                 palette::accent, centre.x + radius, centre.y + radius, false));
        g.strokePath (arc,
                      juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        if (! pointer)
            return;
        const float cap = radius * 0.55f;
        g.setColour (palette::ink.brighter (0.15f));
        g.fillEllipse (juce::Rectangle<float> (cap * 2.0f, cap * 2.0f).withCentre (centre));
        g.setColour (juce::Colours::white);
        g.drawLine (centre.x, centre.y - cap * 0.2f, centre.x, centre.y - cap * 0.85f, thickness * 0.5f);
    }

    // One octave of keys (seven white, five black), or four white keys when there is no room for more.
    void drawKeys (juce::Graphics& g, juce::Rectangle<float> area, bool simple)
    {
        const int numWhite = simple ? 4 : 7;
        const float whiteWidth = area.getWidth() / (float) numWhite;
        const float gap = simple ? 10.0f : 4.0f;

        for (int i = 0; i < numWhite; ++i)
        {
            // Each key gives up one gap of width and moves right by half of it, which leaves equal
            // space on both sides: 184 / 7 = 26.3 units per key, 22.3 of them painted.
            auto key = juce::Rectangle<float> (area.getX() + whiteWidth * (float) i, area.getY(), whiteWidth - gap,
                                               area.getHeight())
                           .translated (gap / 2.0f, 0.0f);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffdedcd6), key.getY(),
                                                               juce::Colours::white, key.getBottom()));
            g.fillRoundedRectangle (key, simple ? 6.0f : 4.0f);
        }

        if (simple)
            return;

        // Black keys sit over the gaps after C, D, F, G and A.
        const int gapsWithBlackKey[] = { 1, 2, 4, 5, 6 };
        const float blackWidth = whiteWidth * 0.58f;
        for (const int gapIndex : gapsWithBlackKey)
        {
            // Boundary n is the left edge of white key n, counted from 0. Boundary 3, between E
            // and F, gets no black key.
            const float centreX = area.getX() + whiteWidth * (float) gapIndex;
            auto key =
                juce::Rectangle<float> (centreX - blackWidth / 2.0f, area.getY(), blackWidth, area.getHeight() * 0.60f);
            g.setColour (palette::ink);
            g.fillRoundedRectangle (key, 3.0f);
        }
    }
} // namespace

juce::Image drawApplicationIcon (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) size / unit));

    // Below 32 pixels an octave of keys and a knob cap turn to mush: fewer, bolder shapes.
    const bool simple = size < 32;
    drawTile (g, simple ? 4.0f : 12.0f, simple ? 36.0f : 44.0f);
    drawKnobArc (g, { 128.0f, simple ? 92.0f : 88.0f }, simple ? 48.0f : 44.0f, simple ? 26.0f : 14.0f, ! simple);
    // Both areas are centred on the square: 24 + 208 + 24 and 36 + 184 + 36 each make 256.
    drawKeys (g,
              juce::Rectangle<float> (simple ? 24.0f : 36.0f, 150.0f, simple ? 208.0f : 184.0f, simple ? 82.0f : 74.0f),
              simple);
    return image;
}
} // namespace ordo::artwork
