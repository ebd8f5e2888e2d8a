#pragma once

#include "modes/ControlMode.h"

/** What the control mode changes elsewhere, gathered so every rule tests the same value. */
namespace modeRules
{

/** Pro Tools runs the HUI emulation; every other mode is a Mackie Control emulation. */
constexpr bool isHui (ControlMode m) noexcept
{
    return m == ControlMode::proTools;
}

/** A map's defaults are the built-in bytes, except in HUI mode, where a reset keeps what the map sends. */
constexpr bool defaultsStartFromBuiltInBlock (ControlMode m) noexcept
{
    return ! isHui (m);
}

/** In HUI mode the knob halves offer no message entries and show no type or channel. */
constexpr bool knobHalvesOfferMessages (ControlMode m) noexcept
{
    return ! isHui (m);
}

/** The number a transmission announces the mode with. */
constexpr int modeSelectNumber (ControlMode m) noexcept
{
    return modeIndex (m) + 1;
}

} // namespace modeRules
