#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordo::artwork
{
/** The rotary knob is one drawing cut into two pictures: the upper half (76 x 39, with the
    pointer) and the lower half (76 x 38), which the surface stacks into one knob. */
juce::Image drawKnobUpperHalf();
juce::Image drawKnobLowerHalf();
} // namespace ordo::artwork
