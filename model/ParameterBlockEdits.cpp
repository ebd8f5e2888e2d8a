/*
 * Passes each edit on to the one shared block; channel and value edits also hand over the control
 * mode, asked for anew at each call, while curve, octave, transposition and sustain edits go
 * without it.
 */
#include "model/ParameterBlockEdits.h"

#include "model/Karvo.h"
#include "model/ParameterBlock.h"

void applyChannel (int controlId, int channel)
{
    parameterBlock().applyChannel (controlId, channel, currentControlMode());
}
void applyValue (int controlId, int value)
{
    parameterBlock().applyValue (controlId, value, currentControlMode());
}
void applyCurve (int curve)
{
    parameterBlock().applyCurve (curve);
}
void applyOctave (int octaveCode)
{
    parameterBlock().applyOctave (octaveCode);
}
void applyTransposition (int choiceIndex)
{
    parameterBlock().applyTransposition (choiceIndex);
}
void applySustain (int controlId, int polarity)
{
    parameterBlock().applySustain (controlId, polarity);
}
