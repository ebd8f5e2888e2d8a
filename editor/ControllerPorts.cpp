/*
 * Finds an input by asking the port layer for each one's matching output; the first match wins.
 */
#include "editor/ControllerPorts.h"

juce::String findInputPortNameFor (ordo::midi::MidiPortLayer& ports, const juce::String& outputName)
{
    if (outputName.isEmpty())
        return {};
    for (const auto& input : ports.getInputNames())
        if (ports.getOutputNameFor (input) == outputName)
            return input;
    return {};
}
