#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordo::artwork
{
/** The rotary knob is one drawing cut into two pictures: the upper half (76 x 39, with the
    pointer) and the lower half (76 x 38), which the surface stacks into one knob. Sizes in units, drawn at `scale`
   pixels per unit. */
juce::Image drawKnobUpperHalf (float scale = 1.0f);
juce::Image drawKnobLowerHalf (float scale = 1.0f);
} // namespace ordo::artwork
