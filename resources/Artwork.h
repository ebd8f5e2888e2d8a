#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ordo::artwork
{
/** One of the pictures embedded in the program ("kbd3.png", "knoNor.png", "OrloLogo.png", ...),
    decoded once and then shared through the image cache. An unknown name gives an invalid image. */
juce::Image get (const juce::String& fileName);

/**
    The picture to show on a display with the given scale (physical pixels per logical one): above
    1 the one drawn at twice the size ("kbd3@2x.png" for "kbd3.png") where there is one, so that
    it is drawn without being blown up. Shown in the same logical area either way.
*/
juce::Image get (const juce::String& fileName, double displayScale);

/** The file name of the picture `get (fileName, displayScale)` looks for first. */
juce::String nameForScale (const juce::String& fileName, double displayScale);

/** The scale of the main display: the toolkit's own finding times any scale the program set on top. */
double mainDisplayScale();

/** The application's icon, for the windows' title bars and the window manager's task list. */
juce::Image windowIcon();

/**
    Gives a top-level window's native window the application's icon (on X11 the _NET_WM_ICON
    property window managers show). The toolkit makes a new native window whenever the title bar
    or the resizing changes, bypassing any override of addToDesktop, so a window calls this from
    parentHierarchyChanged, which follows every one; each native window gets the icon once.
*/
class WindowIcon
{
public:
    void giveTo (juce::Component& window);

private:
    void* nativeWindowWithIcon = nullptr;
};
} // namespace ordo::artwork
