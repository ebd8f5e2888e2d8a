#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ordo
{

/**
    Tells the window manager that a top-level window has one size only.

    On X11 the toolkit writes the fixed-size hints of a non-resizable window and then, in the same
    move, replaces them with position hints, so window managers still offer resizing. Writing the
    hints again after the window is shown restores them. Elsewhere this does nothing.
*/
void pinNativeWindowSize (juce::Component& topLevelWindow);

} // namespace ordo
