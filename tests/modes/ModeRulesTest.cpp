/*
 * Checks how the HUI mode, index 5, departs from the other modes, first through the rule functions
 * and then through their effect on a map. The second test edits a map, resets it with fillDefaults
 * and compares parameter blocks.
 */
#include "modes/ModeRules.h"
#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "model/ParameterBlock.h"

#include <gtest/gtest.h>

TEST (ModeRules, WhatEachModeChanges)
{
    for (int i = 0; i < numControlModes; ++i)
    {
        const auto m = modeFromIndex (i);
        EXPECT_EQ (modeRules::isHui (m), i == 5) << i;
        EXPECT_EQ (modeRules::defaultsStartFromBuiltInBlock (m), i != 5) << i;
        EXPECT_EQ (modeRules::knobHalvesOfferMessages (m), i != 5) << i;
        EXPECT_EQ (modeRules::modeSelectNumber (m), i + 1) << i;
    }
}

TEST (ModeRules, ResettingAMapKeepsWhatItSendsOnlyInHuiMode)
{
    const std::pair<ControlMode, bool> cases[] = { { ControlMode::proTools, true }, { ControlMode::logic, false } };
    for (const auto& [mode, keepsEdits] : cases)
    {
        MappingTree map (mode);
        auto keys = map.getControlById (1);
        keys.setProperty (ids::chan, 3, nullptr);
        keys.setProperty (ids::curve, 4, nullptr);
        keys.setProperty (ids::octave, 10, nullptr);
        keys.setProperty (ids::transposition, 6, nullptr);
        map.getControlById (4).setProperty (ids::chan, 16, nullptr);
        map.getControlById (5).setProperty (ids::value, 77, nullptr);
        const auto edited = parameterBlockFor (map.getTree());
        // Shows that the edits reach the block; if they did not, the edited and default blocks
        // would be equal and the comparisons below could not tell keeping from resetting.
        ASSERT_NE (edited, parameterBlockFor (MappingTree (mode).getTree()));

        map.fillDefaults();
        // For proTools the block still equals the edited one; for logic it is back to that of a
        // new map.
        EXPECT_EQ (parameterBlockFor (map.getTree()) == edited, keepsEdits) << modeKey (mode);
        EXPECT_EQ (parameterBlockFor (map.getTree()) == parameterBlockFor (MappingTree (mode).getTree()), ! keepsEdits)
            << modeKey (mode);
    }
}
