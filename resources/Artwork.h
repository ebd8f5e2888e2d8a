#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordo::artwork
{
/** One of the pictures embedded in the program ("kbd3.png", "knoNor.png", "OrloLogo.png", ...),
    decoded once and then shared through the image cache. An unknown name gives an invalid image. */
juce::Image get (const juce::String& fileName);
} // namespace ordo::artwork
