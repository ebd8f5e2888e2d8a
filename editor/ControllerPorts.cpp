#include "editor/ControllerPorts.h"

#include "midi/MidiPortLayer.h"
#include "upgrader/core/ProductTable.h"

namespace
{
constexpr int firstFamilyCode = 141;
constexpr int lastFamilyCode = 145;
} // namespace

juce::String& selectedDeviceName()
{
    static juce::String name;
    return name;
}

bool matchesControllerPortName (const juce::String& portName)
{
    return (portName.contains ("Tastrobox") && portName.contains ("Vint")) ||
           (portName.contains ("orlo") && portName.contains ("midi"));
}

juce::StringArray listControllerPorts (const juce::StringArray& outputNames)
{
    juce::StringArray result;

    for (const auto& name : outputNames)
        if (name.trim().isNotEmpty() && matchesControllerPortName (name) && ! result.contains (name))
            result.add (name);

    return result;
}

juce::StringArray listControllerPorts()
{
    return listControllerPorts (ordo::midi::ports().getOutputNames());
}

juce::String findDefaultDeviceName (const juce::StringArray& outputNames)
{
    for (const auto& name : listControllerPorts (outputNames))
        if (modelIndexOf (productCodeOfPort (name)) >= 0)
            return name;

    return {};
}

juce::String findDefaultDeviceName()
{
    return findDefaultDeviceName (ordo::midi::ports().getOutputNames());
}

int productCodeOfPort (const juce::String& portName)
{
    return orlo::productFromPortName (portName).getCode();
}

int modelIndexOf (int productCode)
{
    if (productCode < firstFamilyCode || productCode > lastFamilyCode)
        return -1;

    return productCode - firstFamilyCode;
}
