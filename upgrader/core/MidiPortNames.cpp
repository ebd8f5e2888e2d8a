#include "upgrader/core/MidiPortNames.h"

#include "midi/MidiPortLayer.h"
#include "upgrader/core/ProductTable.h"

namespace orlo
{

juce::StringArray cleanPortNames (const juce::StringArray& names)
{
    juce::StringArray cleaned;
    for (const auto& name : names)
    {
        if (name.trim().isEmpty() || cleaned.contains (name, false))
            continue;
        if (isUpgradePortName (name, false))
            cleaned.add (name);
    }
    return cleaned;
}

juce::StringArray listMidiPortNames (bool outputs)
{
    auto& layer = ordo::midi::ports();
    return cleanPortNames (outputs ? layer.getOutputNames() : layer.getInputNames());
}

juce::String findOutputPortName (const juce::String& name)
{
    // A blank name is never offered, so it never names a port either.
    if (name.trim().isEmpty())
        return {};
    auto& layer = ordo::midi::ports();
    const auto output = layer.getOutputNameFor (name);
    return layer.getOutputNames().contains (output) ? output : juce::String();
}

} // namespace orlo
