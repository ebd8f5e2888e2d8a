#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordo::artwork
{
/** An empty picture of width x height units at `scale` pixels per unit (2 for displays scaled to
    twice the size). */
inline juce::Image makeCanvas (int width, int height, float scale)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                        juce::roundToInt ((float) height * scale), true, juce::SoftwareImageType());
}

/** Lets the drawing code work in units whatever the picture's scale. At 1 it adds nothing, so the
    pictures of unscaled displays stay exactly as they were drawn before scales existed. */
inline void drawInUnits (juce::Graphics& g, float scale)
{
    if (scale != 1.0f)
        g.addTransform (juce::AffineTransform::scale (scale));
}
} // namespace ordo::artwork
