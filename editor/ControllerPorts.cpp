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
