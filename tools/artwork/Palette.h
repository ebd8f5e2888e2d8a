#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordo::artwork::palette
{
// One accent throughout: the violet of the editor's selection highlight, made opaque.
inline const juce::Colour accent { 0xff6655a8 };
inline const juce::Colour accentDark { 0xff4a3d86 };
inline const juce::Colour ink { 0xff26272c };
inline const juce::Colour bodyTop { 0xff3a3c42 };
inline const juce::Colour bodyBottom { 0xff1e1f23 };

// The only typeface the build machine is guaranteed to have; named explicitly so the
// pictures do not change with the machine's font configuration.
inline juce::Font boldFont (float height)
{
    return juce::Font ("DejaVu Sans", height, juce::Font::bold);
}
} // namespace ordo::artwork::palette
