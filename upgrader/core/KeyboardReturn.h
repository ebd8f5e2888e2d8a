#pragma once

#include "midi/MidiPortLayer.h"

#include <functional>

namespace orlo
{

/** How long an upgraded keyboard has to present its normal ports again after its reset. */
constexpr int keyboardReturnLimitMilliseconds = 10000;
constexpr int keyboardReturnCheckMilliseconds = 100;

/**
    Tells whether a keyboard that left its bootloader came back as a keyboard: a port of the same
    product, any port of the controller family, or the port it was upgraded from (a keyboard the
    system names plainly, "USB Audio Device"), by name. Made while the keyboard waits in its
    bootloader, it counts the outputs that already look so (another keyboard plugged in beside
    it); only one more than those is the upgraded keyboard back.
*/
class KeyboardReturnWatch
{
public:
    /** `ownPortName`: the output the keyboard had before its upgrade, when known. */
    KeyboardReturnWatch (ordo::midi::MidiPortLayer& layer, int productCode, juce::String ownPortName = {});

    bool hasReturned();

    /**
        Checks every keyboardReturnCheckMilliseconds, waiting through `pause`, for up to
        keyboardReturnLimitMilliseconds in all; true as soon as the keyboard is back.
    */
    bool waitForReturn (const std::function<void (int milliseconds)>& pause);

private:
    int countKeyboardPorts();

    ordo::midi::MidiPortLayer& layer;
    const int productCode;
    const juce::String ownPortName;
    const int portsBefore;
};

} // namespace orlo
