#pragma once

#include "model/ParameterBlock.h"
#include "modes/ControlMode.h"

/**
    Defaults of a control's properties, read from a parameter block: the built-in one for a fresh
    map, so that a fresh map holds what the built-in block holds.
*/
int defaultTypeFor (ControlMode m, int controlId, const ParameterBlock& base);
int defaultChannelFor (ControlMode m, int controlId, const ParameterBlock& base);
int defaultValueFor (ControlMode m, int controlId, const ParameterBlock& base);
int defaultOctaveFor (int controlId, const ParameterBlock& base);
int defaultTranspositionFor (int controlId, const ParameterBlock& base);
int defaultCurveFor (int controlId, const ParameterBlock& base);
int defaultSustainFor (int controlId);
