#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordo::artwork
{
/** The maker's logo, 175 x 51; the editor shows it at half size. */
juce::Image drawMakerLogo();

/** The controller family's logo, 289 x 37. */
juce::Image drawProductLogo();
} // namespace ordo::artwork
