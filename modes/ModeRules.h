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

/** Building a map's defaults resets the parameter block, except in HUI mode. */
constexpr bool defaultsResetParameterBlock (ControlMode m) noexcept
{
    return ! isHui (m);
}

/** In these modes the knob halves' channel and value edits stay in the mapping tree. */
constexpr bool jogWheelEditsReachParameterBlock (ControlMode m) noexcept
{
    return ! (m == ControlMode::reaper || m == ControlMode::studioOne || m == ControlMode::reason ||
              m == ControlMode::bitwig);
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
