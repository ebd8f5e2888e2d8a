/*
 * Translates between mode numbers, stored keys and display names through one table, subscripted by
 * the mode's number. Numbers and texts that match nothing become Cubase, whereas names asked for
 * an out-of-range mode come back empty.
 */
#include "modes/ControlMode.h"

namespace
{
struct ModeNames
{
    const char* key;
    const char* displayName;
};

// The rows must follow the order of the enum's values: row 7 is Reaper because ControlMode::reaper
// is 7.
constexpr ModeNames modeNames[numControlModes] = {
    { "Nuendo", "Nuendo (MCP)" },
    { "Cubase", "Cubase (MCP)" },
    { "Logic", "Logic Pro (MCP)" },
    { "Samplitude", "Samplitude (MCP)" },
    { "Ableton Live", "Ableton Live (MCP)" },
    { "Pro Tools", "Pro Tools (HUI)" },
    { "User Defined", "User Defined (MCP)" },
    { "Reaper", "Reaper (MCP)" },
    { "Studio One", "Studio One (MCP)" },
    { "Reason", "Reason (MCP)" },
    { "Bitwig", "Bitwig (MCP)" },
};

// A cast can put any int into the enum, so the subscript is checked before use.
bool inRange (ControlMode m)
{
    return modeIndex (m) >= 0 && modeIndex (m) < numControlModes;
}
} // namespace

ControlMode modeFromIndex (int index) noexcept
{
    return index >= 0 && index < numControlModes ? static_cast<ControlMode> (index) : ControlMode::cubase;
}

juce::String modeKey (ControlMode m)
{
    return inRange (m) ? juce::String (modeNames[modeIndex (m)].key) : juce::String();
}

juce::String modeDisplayName (ControlMode m)
{
    return inRange (m) ? juce::String (modeNames[modeIndex (m)].displayName) : juce::String();
}

ControlMode parseModeKey (const juce::String& text)
{
    // Cubase is tried first: it is also the answer for anything unknown.
    static constexpr int searchOrder[] = { 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // " Reaper " is trimmed and gives mode 7; "reaper" matches no key and gives Cubase.
    const auto trimmed = text.trim();
    for (auto index : searchOrder)
        if (trimmed == modeNames[index].key)
            return static_cast<ControlMode> (index);
    return ControlMode::cubase;
}
