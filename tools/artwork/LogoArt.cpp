/*
 * Paints the maker's logo at a fixed pixel size and the product logo at a chosen scale. Both turn
 * their words into outlines with textPath, so that the letters can be measured, fitted to the
 * space and positioned by what is really painted rather than by the font's line metrics.
 */
#include "tools/artwork/LogoArt.h"

#include "tools/artwork/Canvas.h"
#include "tools/artwork/Palette.h"

namespace ordo::artwork
{
namespace
{
    juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        // Each call moves a single glyph, so the shift has to grow with its index: at a tracking
        // of 2 the fourth glyph moves 6. Negative tracking tightens the word.
        for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
            glyphs.moveRangeOfGlyphs (i, 1, tracking * (float) i, 0.0f);

        juce::Path path;
        glyphs.createPath (path);
        return path;
    }

    // Places a path by its ink bounds: left edge at x, baseline-free vertical centring on centreY.
    void placeAt (juce::Path& path, float x, float centreY)
    {
        // Any scaling about the origin must come before this call, as it would move a path already
        // placed.
        const auto ink = path.getBounds();
        path.applyTransform (juce::AffineTransform::translation (x - ink.getX(), centreY - ink.getCentreY()));
    }
} // namespace

juce::Image drawMakerLogo()
{
    juce::Image image (juce::Image::ARGB, 175, 51, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    // The mark: a knob seen from above, its ring of dots reduced to an open arc.
    const auto centre = juce::Point<float> (26.0f, 25.5f);
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, 18.0f, 18.0f, 0.0f, juce::degreesToRadians (-135.0f),
                       juce::degreesToRadians (135.0f), true);
    g.setGradientFill (juce::ColourGradient (palette::accent.brighter (0.25f), centre.x - 18.0f, centre.y - 18.0f,
                                             palette::accentDark, centre.x + 18.0f, centre.y + 18.0f, false));
    // With half the stroke the ring reaches 18 + 3.25 units from the centre, to x = 47.25, clear
    // of the word at 53.
    g.strokePath (arc, juce::PathStrokeType (6.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (palette::ink);
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre));
    g.setColour (juce::Colours::white);
    g.drawLine (centre.x, centre.y - 1.5f, centre.x, centre.y - 6.0f, 2.2f);

    auto word = textPath ("orlo", palette::boldFont (44.0f), -1.0f);
    placeAt (word, 53.0f, 25.5f);
    const auto ink = word.getBounds();
    // Narrows the word to 116 at most and never widens it: ink 145 wide would be scaled by 0.8.
    // Scaling about the ink's left edge keeps it at 53.
    word.applyTransform (
        juce::AffineTransform::scale (std::min (1.0f, 116.0f / ink.getWidth()), 1.0f, ink.getX(), 0.0f));
    g.setColour (palette::ink);
    g.fillPath (word);

    return image;
}

juce::Image drawProductLogo (float pixelsPerUnit)
{
    auto image = makeCanvas (289, 37, pixelsPerUnit);
    juce::Graphics g (image);
    drawInUnits (g, pixelsPerUnit);

    const float capHeight = 22.0f;
    auto first = textPath ("TASTROBOX", palette::boldFont (30.0f), 2.0f);
    auto second = textPath ("VINT", palette::boldFont (30.0f), 2.0f);

    const float gap = 14.0f;
    const float barWidth = 3.0f;
    const float total = first.getBounds().getWidth() + gap + barWidth + gap + second.getBounds().getWidth();
    const float scale = std::min (capHeight / first.getBounds().getHeight(), 281.0f / total);

    first.applyTransform (juce::AffineTransform::scale (scale));
    second.applyTransform (juce::AffineTransform::scale (scale));

    // The words are measured again after scaling, while the gaps and the bar are plain numbers and
    // need the factor applied here.
    const float totalScaled =
        first.getBounds().getWidth() + (gap + barWidth + gap) * scale + second.getBounds().getWidth();
    const float left = std::round ((289.0f - totalScaled) / 2.0f);
    const float middle = 18.5f;

    placeAt (first, left, middle);
    // Read only after the first word is in place, because the bar and the second word follow from
    // its right edge.
    const float barX = first.getBounds().getRight() + gap * scale;
    placeAt (second, barX + (barWidth + gap) * scale, middle);

    g.setColour (palette::ink);
    g.fillPath (first);
    g.setColour (palette::accent);
    // Only the bar's width is scaled; its height stays 22, from 7.5 to 29.5. The second word is
    // filled in the same accent colour.
    g.fillRect (juce::Rectangle<float> (barX, middle - capHeight / 2.0f, barWidth * scale, capHeight));
    g.fillPath (second);

    return image;
}
} // namespace ordo::artwork
