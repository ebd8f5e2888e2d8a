#include "editor/ControllerPorts.h"

#include "midi/MidiPortLayer.h"

juce::String& selectedDeviceName()
{
    static juce::String name;
    return name;
}

juce::StringArray listControllerPorts()
{
    return listControllerPorts (ordo::midi::ports().getOutputNames());
}

juce::String findDefaultDeviceName()
{
    return findDefaultDeviceName (ordo::midi::ports().getOutputNames());
}

juce::String findInputPortNameFor (const juce::String& outputName)
{
    if (outputName.isEmpty())
        return {};
    auto& layer = ordo::midi::ports();
    for (const auto& input : layer.getInputNames())
        if (layer.getOutputNameFor (input) == outputName)
            return input;
    return {};
}
