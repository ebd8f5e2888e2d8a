#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ordo
{

/**
    Without a display the toolkit has no screen to place a window on and ends in a crash, so the
    program asks first. Returns the line to print when the display named by DISPLAY cannot be
    opened, nothing when it can.
*/
std::optional<juce::String> findMissingDisplay();

/** The line for a display that cannot be opened; an empty or absent name means DISPLAY is not set. */
juce::String describeMissingDisplay (const std::optional<juce::String>& displayName);

} // namespace ordo
