#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ordo::artwork
{
/** The sizes of the application icon that desktops look up in the hicolor theme. */
inline constexpr int iconSizes[] = { 16, 24, 32, 48, 64, 128, 256, 512 };

/** The size of the icon the program gives its own windows: window managers scale it down for
    title bars and task lists, and it stays sharp on displays scaled to twice the size. */
inline constexpr int windowIconSize = 128;

/**
    The application icon, size x size: the keyboard's dark body on a rounded square, the
    maker's knob arc above an octave of keys. Small sizes drop detail rather than blur it.
*/
juce::Image drawApplicationIcon (int size);
} // namespace ordo::artwork
