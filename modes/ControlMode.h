#pragma once

#include <juce_core/juce_core.h>

/** The DAW emulation the controller runs; the numbers are what the mapping tree and the wire use. */
enum class ControlMode : int
{
    nuendo = 0,
    cubase = 1,
    logic = 2,
    samplitude = 3,
    abletonLive = 4,
    proTools = 5,
    userDefined = 6,
    reaper = 7,
    studioOne = 8,
    reason = 9,
    bitwig = 10
};

constexpr int numControlModes = 11;

constexpr int modeIndex (ControlMode m) noexcept
{
    return static_cast<int> (m);
}

/** The mode of an index 0..10; anything else gives Cubase, the fall-back of every mode reader. */
ControlMode modeFromIndex (int index) noexcept;

/** Key text stored in `mode` and `current`; empty for an out-of-range mode. */
juce::String modeKey (ControlMode m);

/** Display name stored in `name`; empty for an out-of-range mode. */
juce::String modeDisplayName (ControlMode m);

/** Trims white space, then matches the key texts exactly (case matters); anything else is Cubase. */
ControlMode parseModeKey (const juce::String& text);
