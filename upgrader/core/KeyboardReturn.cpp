/*
 * Recognises a returned keyboard by comparing two counts of matching output ports: one taken in
 * the constructor, one at every later check. Names that look like a bootloader port are left out
 * of both, so a unit still waiting in that mode does not count as back.
 */
#include "upgrader/core/KeyboardReturn.h"

#include "upgrader/core/ControllerFamily.h"
#include "upgrader/core/ProductTable.h"

namespace orlo
{

// portsBefore must stay the last member declared: its count already reads the other three.
KeyboardReturnWatch::KeyboardReturnWatch (ordo::midi::MidiPortLayer& portLayer, int code, juce::String ownName)
    : layer (portLayer)
    , productCode (code)
    , ownPortName (std::move (ownName))
    , portsBefore (countKeyboardPorts())
{
}

int KeyboardReturnWatch::countKeyboardPorts()
{
    int count = 0;
    for (const auto& name : layer.getOutputNames())
        if (! looksLikeUpgradePort (name) &&
            ((productCode != unknownProductCode && productCodeOfPort (name) == productCode) ||
             matchesControllerPortName (name) || (ownPortName.isNotEmpty() && name == ownPortName)))
            ++count;
    return count;
}

bool KeyboardReturnWatch::hasReturned()
{
    return countKeyboardPorts() > portsBefore;
}

bool KeyboardReturnWatch::waitForReturn (const std::function<void (int)>& pause)
{
    for (int waited = 0;; waited += keyboardReturnCheckMilliseconds)
    {
        if (hasReturned())
            return true;
        // Tested after the check, so the last look comes at 10000 ms: 101 checks with 100 pauses
        // between them.
        if (waited >= keyboardReturnLimitMilliseconds)
            return false;
        pause (keyboardReturnCheckMilliseconds);
    }
}

} // namespace orlo
