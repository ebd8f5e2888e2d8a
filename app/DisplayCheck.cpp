/*
 * Tries the X display that DISPLAY names and words the one-line message for when it cannot be
 * opened.
 */
#include "app/DisplayCheck.h"

#include <cstdlib>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

namespace ordo
{

juce::String describeMissingDisplay (const std::optional<juce::String>& displayName)
{
    const auto what = displayName.has_value() && displayName->isNotEmpty()
                          ? "cannot open the display \"" + *displayName + "\""
                          : juce::String ("cannot open a display: DISPLAY is not set");
    return "vint-ordo: " + what + "; the command-line tool vint-ordo-cli works without one";
}

std::optional<juce::String> findMissingDisplay()
{
#if JUCE_LINUX
    const char* variable = std::getenv ("DISPLAY");
    const std::optional<juce::String> name =
        variable != nullptr ? std::optional<juce::String> (juce::String::fromUTF8 (variable)) : std::nullopt;
    // An empty DISPLAY counts as unset, so both get the same message and no connection is tried.
    if (! name.has_value() || name->isEmpty())
        return describeMissingDisplay (name);

    auto* display = XOpenDisplay (variable);
    if (display == nullptr)
        return describeMissingDisplay (name);
    // The connection was only a test; it is closed before the program goes on.
    XCloseDisplay (display);
#endif
    // Outside Linux this is the only result.
    return std::nullopt;
}

} // namespace ordo
