#include "model/DefaultLookups.h"

#include "model/ControlTables.h"
#include "model/ParameterBlock.h"
#include "modes/ModeRules.h"

int defaultTypeFor (ControlMode, int controlId)
{
    const auto& block = parameterBlock();
    if (controlId == 1)
        return MessageType::note;
    if (kindOf (controlId) == ControlKind::pedalAndWheel)
        return block.pedalWheelRecords[(size_t) recordIndexFor (controlId)][0] & 0x0F;
    return block.jogWheelRecords[(size_t) recordIndexFor (controlId)][0];
}

int defaultChannelFor (ControlMode m, int controlId)
{
    const auto& block = parameterBlock();
    const auto record = (size_t) recordIndexFor (controlId);
    switch (kindOf (controlId))
    {
        case ControlKind::piano:
            return (block.keysRecord[0] & 0x0F) + 1;
        case ControlKind::pedalAndWheel:
            return (block.pedalWheelRecords[record][1] & 0x0F) + 1;
        default:
            break;
    }
    if (modeRules::isHui (m))
        return 1;
    return (block.jogWheelRecords[record][1] & 0x0F) + 1;
}

int defaultValueFor (ControlMode m, int controlId)
{
    // The knob halves default to consecutive controller numbers of the DAW emulation.
    if (! modeRules::isHui (m) && kindOf (controlId) == ControlKind::jogWheel)
        return controlId - 1;
    return 0;
}

int defaultOctaveFor (int controlId)
{
    return controlId == 1 ? parameterBlock().keysRecord[1] : 0;
}

int defaultSustainFor (int controlId)
{
    return controlId == 2 ? ParameterBlock::builtIn().pedalWheelRecords[0][3] : 0;
}
