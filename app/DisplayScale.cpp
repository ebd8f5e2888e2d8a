/*
 * Makes up the difference between the scale Xft.dpi asks for and the one the toolkit found.
 * followXftDpi() reads the resource text from the X server, and the other functions parse it and
 * do the arithmetic without touching the display.
 */
#include "app/DisplayScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

namespace ordo::displayscale
{

std::optional<double> findXftDpi (const juce::String& resourceDatabase)
{
    // One "name:<blanks>value" per line; the last of repeated entries wins, as in Xlib.
    std::optional<double> found;
    for (const auto& line : juce::StringArray::fromLines (resourceDatabase))
    {
        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        // Without a colon upToFirstOccurrenceOf() returns the whole line, so a bare "Xft.dpi"
        // would pass the name test alone.
        if (name != "Xft.dpi" || ! line.containsChar (':'))
            continue;

        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();
        // Signs and units such as "96dpi" are rejected, and a rejected entry leaves an earlier
        // good one in place.
        if (value.isNotEmpty() && value.containsOnly ("0123456789.") && value.getDoubleValue() > 0.0)
            found = value.getDoubleValue();
    }
    return found;
}

double forDpi (double dotsPerInch)
{
    // For 110 dpi, 110 / 96 * 4 is about 4.58, which rounds to 5 quarters, so 1.25.
    const auto quarters = std::round (dotsPerInch / 96.0 * 4.0) / 4.0;
    return juce::jlimit (1.0, 4.0, quarters);
}

double extraFactor (std::optional<double> xftDpi, double toolkitScale)
{
    if (! xftDpi.has_value() || toolkitScale <= 0.0)
        return 1.0;
    const auto wanted = forDpi (*xftDpi);
    // 192 dpi wants 2: over a toolkit scale of 1 the factor is 2, over 2 it is 1. The small margin
    // absorbs rounding.
    return wanted > toolkitScale + 1.0e-3 ? wanted / toolkitScale : 1.0;
}

void followXftDpi()
{
#if JUCE_LINUX
    std::optional<double> xftDpi;
    if (auto* display = XOpenDisplay (nullptr))
    {
        // The text belongs to the display connection, so it is parsed before the connection
        // closes.
        if (const char* resources = XResourceManagerString (display))
            xftDpi = findXftDpi (juce::String::fromUTF8 (resources));
        XCloseDisplay (display);
    }
    if (! xftDpi.has_value())
        return;

    auto& desktop = juce::Desktop::getInstance();
    const auto* mainDisplay = desktop.getDisplays().getPrimaryDisplay();
    if (mainDisplay == nullptr)
        return;

    // A display's scale includes the program's own factor; what the toolkit found is the rest.
    const auto toolkitScale = mainDisplay->scale / (double) desktop.getGlobalScaleFactor();
    const auto factor = extraFactor (xftDpi, toolkitScale);
    if (factor != 1.0)
        desktop.setGlobalScaleFactor ((float) factor);
#endif
}

} // namespace ordo::displayscale
