#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ordo
{

/**
    The scale a user gives an X11 desktop with `Xft.dpi` in the X resource database (xrdb), where
    96 is unscaled and 192 twice the size.

    JUCE 7 on Linux never reads that setting: it takes the scale from the desktop's settings
    daemon (Gdk/WindowScalingFactor), from GNOME's and Ubuntu's own settings, and otherwise from
    the monitor's physical size (dots per inch / 96, rounded). On a desktop configured the plain
    X11 way it therefore draws everything unscaled and tiny.
*/
namespace displayscale
{
    /** The value of `Xft.dpi` in an X resource database string, when it holds a positive number. */
    std::optional<double> findXftDpi (const juce::String& resourceDatabase);

    /** The scale a dots-per-inch value asks for: dpi / 96 in quarter steps, from 1 to 4. */
    double forDpi (double dotsPerInch);

    /**
        The factor the program puts on top of the toolkit's own scale so that the two together
        give what Xft.dpi asks for; 1 when it asks for no more than the toolkit found already (the
        program never shrinks what the desktop's own settings scaled).
    */
    double extraFactor (std::optional<double> xftDpi, double toolkitScale);

    /** Reads Xft.dpi from the display and applies the extra factor. Call before the first window. */
    void followXftDpi();
} // namespace displayscale

} // namespace ordo
