/*
 * Picks single bytes or nibbles out of a parameter block's records to serve as a control's default
 * properties. kindOf chooses the record group and recordIndexFor the record in it; a property that
 * a control does not have reads as 0.
 */
#include "model/DefaultLookups.h"

#include "model/ControlTables.h"
#include "modes/ModeRules.h"

int defaultTypeFor (ControlMode, int controlId, const ParameterBlock& base)
{
    if (controlId == 1)
        return MessageType::note;
    // Only the low nibble of a pedal or wheel's first byte is the type, while a knob half's first
    // byte is returned whole below.
    if (kindOf (controlId) == ControlKind::pedalAndWheel)
        return base.pedalWheelRecords[(size_t) recordIndexFor (controlId)][0] & 0x0F;
    return base.jogWheelRecords[(size_t) recordIndexFor (controlId)][0];
}

int defaultChannelFor (ControlMode m, int controlId, const ParameterBlock& base)
{
    const auto record = (size_t) recordIndexFor (controlId);
    switch (kindOf (controlId))
    {
        case ControlKind::piano:
            // The low nibble holds the channel counted from 0, so 0xB3 gives channel 4 and the
            // results run from 1 to 16.
            return (base.keysRecord[0] & 0x0F) + 1;
        case ControlKind::pedalAndWheel:
            return (base.pedalWheelRecords[record][1] & 0x0F) + 1;
        default:
            break;
    }
    // The kinds handled above have returned by now, so HUI mode changes the channel of neither the
    // keys nor the pedals and wheels.
    if (modeRules::isHui (m))
        return 1;
    return (base.jogWheelRecords[record][1] & 0x0F) + 1;
}

int defaultValueFor (ControlMode m, int controlId, const ParameterBlock& base)
{
    const auto record = (size_t) recordIndexFor (controlId);
    switch (kindOf (controlId))
    {
        case ControlKind::pedalAndWheel:
            return base.pedalWheelRecords[record][2];
        case ControlKind::jogWheel:
            // In HUI mode the controller ignores what the knob halves send.
            return modeRules::isHui (m) ? 0 : base.jogWheelRecords[record][2];
        default:
            return 0;
    }
}

int defaultOctaveFor (int controlId, const ParameterBlock& base)
{
    return controlId == 1 ? base.keysRecord[1] : 0;
}

int defaultTranspositionFor (int controlId, const ParameterBlock& base)
{
    return controlId == 1 ? base.keysRecord[2] : 0;
}

int defaultCurveFor (int controlId, const ParameterBlock& base)
{
    return controlId == 1 ? base.keysRecord[3] : 0;
}

int defaultSustainFor (int controlId)
{
    // Takes the built-in block and no `base`, so the result is the same whichever block the other
    // defaults are read from.
    return controlId == 2 ? ParameterBlock::builtIn().pedalWheelRecords[0][3] : 0;
}
