#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordo::artwork
{
/** The key range of one keyboard picture, as MIDI note numbers (inclusive). */
struct KeyRange
{
    int lowestNote;
    int highestNote;

    int numKeys() const noexcept { return highestNote - lowestNote + 1; }
};

/** Key ranges of the five models: 25, 37, 49 and 61 keys run C to C, 88 keys run A0 to C8. */
KeyRange keyRangeForKeyCount (int numKeys);

bool isBlackKey (int note) noexcept;

/** Draws the whole key bed (body, felt strip, white and black keys) into a picture of 675 x 174
    units, at `scale` pixels per unit. */
juce::Image drawKeyboard (KeyRange range, float scale = 1.0f);
} // namespace ordo::artwork
