/*
 * Paints one rotary knob as two pictures that join without a visible step. Both halves go through
 * drawSlice, which paints the whole knob each time and lets the picture's bounds cut off the rest.
 * Changes to the shape therefore belong in drawWholeKnob, where they reach both halves.
 */
#include "tools/artwork/KnobArt.h"

#include "tools/artwork/Canvas.h"
#include "tools/artwork/Palette.h"

namespace ordo::artwork
{
namespace
{
    constexpr int width = 76;
    constexpr int upperHeight = 39;
    constexpr int lowerHeight = 38;
    constexpr float centreX = 38.0f;
    // The cut runs through the knob's centre, so this must stay equal to the upper picture's
    // height.
    constexpr float centreY = (float) upperHeight;

    constexpr int numDots = 11;
    constexpr float sweepDegrees = 135.0f;
    constexpr float dotRadius = 33.5f;
    constexpr float skirtRadius = 26.0f;
    constexpr float capRadius = 20.0f;

    // Angle 0 points straight up and grows clockwise: a quarter turn gives (38 + radius, 39).
    juce::Point<float> onCircle (float radius, float radians)
    {
        return { centreX + radius * std::sin (radians), centreY - radius * std::cos (radians) };
    }

    void drawWholeKnob (juce::Graphics& g)
    {
        const auto centre = juce::Point<float> (centreX, centreY);

        for (int i = 0; i < numDots; ++i)
        {
            // Dividing by numDots - 1 puts a dot on both ends of the sweep: 270 / 10 = 27 degrees
            // apart, from -135 to 135. The count must stay odd for dot 5 to sit at the top.
            const float degrees = -sweepDegrees + 2.0f * sweepDegrees * (float) i / (float) (numDots - 1);
            const bool middle = i == numDots / 2;
            const float r = middle ? 2.2f : 1.7f;
            g.setColour (middle ? palette::accent : palette::ink.withAlpha (0.85f));
            g.fillEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f)
                               .withCentre (onCircle (dotRadius, juce::degreesToRadians (degrees))));
        }

        g.setColour (juce::Colours::black.withAlpha (0.25f));
        // One unit wider all round than the skirt and 2 lower, so only a thin rim shows once the
        // skirt covers it.
        g.fillEllipse (juce::Rectangle<float> (skirtRadius * 2.0f + 2.0f, skirtRadius * 2.0f + 2.0f)
                           .withCentre (centre.translated (0.0f, 2.0f)));

        auto skirt = juce::Rectangle<float> (skirtRadius * 2.0f, skirtRadius * 2.0f).withCentre (centre);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3e45), skirt.getTopLeft(),
                                                 juce::Colour (0xff141518), skirt.getBottomRight(), false));
        g.fillEllipse (skirt);

        // Fine grip ridges around the skirt.
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        for (int i = 0; i < 48; ++i)
        {
            const float a = juce::MathConstants<float>::twoPi * (float) i / 48.0f;
            // Ridges run from 21.5 to 25 units out, between the cap's edge and the skirt's.
            g.drawLine (juce::Line<float> (onCircle (capRadius + 1.5f, a), onCircle (skirtRadius - 1.0f, a)), 1.0f);
        }

        auto cap = juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (centre);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5d66), cap.getTopLeft(), juce::Colour (0xff23252a),
                                                 cap.getBottomRight(), false));
        g.fillEllipse (cap);
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.drawEllipse (cap.reduced (0.5f), 1.0f);

        g.setColour (juce::Colour (0xfff4f4f4));
        // The pointer spans 8 to 17 units above the centre, so it falls entirely in the upper
        // picture.
        g.drawLine (juce::Line<float> (onCircle (8.0f, 0.0f), onCircle (capRadius - 3.0f, 0.0f)), 3.0f);
    }

    juce::Image drawSlice (int top, int sliceHeight, float scale)
    {
        auto image = makeCanvas (width, sliceHeight, scale);
        juce::Graphics g (image);
        drawInUnits (g, scale);
        // Set after the scale, so the shift counts in units: at scale 2 the lower half moves up 39
        // units, which is 78 pixels.
        g.setOrigin ({ 0, -top });
        drawWholeKnob (g);
        return image;
    }
} // namespace

juce::Image drawKnobUpperHalf (float scale)
{
    return drawSlice (0, upperHeight, scale);
}

juce::Image drawKnobLowerHalf (float scale)
{
    return drawSlice (upperHeight, lowerHeight, scale);
}
} // namespace ordo::artwork
