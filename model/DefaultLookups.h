#pragma once

#include "modes/ControlMode.h"

/**
    Defaults of a control's properties. They read the process-wide parameter block as it is at
    the moment of the call, so a reset block gives the built-in defaults.
*/
int defaultTypeFor (ControlMode m, int controlId);
int defaultChannelFor (ControlMode m, int controlId);
int defaultValueFor (ControlMode m, int controlId);
int defaultOctaveFor (int controlId);
int defaultSustainFor (int controlId);
