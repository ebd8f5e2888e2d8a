#include "modes/ModeRules.h"
#include "model/MappingTree.h"
#include "model/ParameterBlock.h"
#include "model/ParameterBlockEdits.h"

#include <gtest/gtest.h>

TEST (ModeRules, WhatEachModeChanges)
{
    for (int i = 0; i < numControlModes; ++i)
    {
        const auto m = modeFromIndex (i);
        EXPECT_EQ (modeRules::isHui (m), i == 5) << i;
        EXPECT_EQ (modeRules::defaultsResetParameterBlock (m), i != 5) << i;
        EXPECT_EQ (modeRules::knobHalvesOfferMessages (m), i != 5) << i;
        EXPECT_EQ (modeRules::jogWheelEditsReachParameterBlock (m), i < 7) << i;
        EXPECT_EQ (modeRules::modeSelectNumber (m), i + 1) << i;
    }
}

TEST (ModeRules, ResettingTheCurrentMapKeepsEditsOnlyInHuiMode)
{
    const std::pair<ControlMode, bool> cases[] = { { ControlMode::proTools, true }, { ControlMode::logic, false } };
    for (const auto& [mode, keepsEdits] : cases)
    {
        MappingTree map (mode);
        parameterBlock().applyCurve (4);
        parameterBlock().applyValue (6, 77, mode);
        const auto edited = parameterBlock();

        map.fillDefaults();
        EXPECT_EQ (parameterBlock() == edited, keepsEdits) << modeKey (mode);
        EXPECT_EQ (parameterBlock() == ParameterBlock::builtIn(), ! keepsEdits) << modeKey (mode);
    }
}
