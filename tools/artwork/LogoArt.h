#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordo::artwork
{
/** The maker's logo, 175 x 51; the editor shows it at half size, so this one picture is already
    sharp on a display scaled to twice the size. */
juce::Image drawMakerLogo();

/** The controller family's logo, 289 x 37 units, at `scale` pixels per unit. */
juce::Image drawProductLogo (float scale = 1.0f);
} // namespace ordo::artwork
