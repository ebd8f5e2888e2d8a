/*
 * Turns the port layer's name lists into what a chooser can offer, and leads from a chosen input
 * name to its output. Nothing is cached: the layer is asked again on each call, so results follow
 * devices that come and go.
 */
#include "upgrader/core/MidiPortNames.h"

#include "upgrader/core/ProductTable.h"

namespace orlo
{

juce::StringArray cleanPortNames (const juce::StringArray& names)
{
    juce::StringArray cleaned;
    for (const auto& name : names)
    {
        // With "Keys", "keys", "Keys" the result is "Keys", "keys"; kept names are not trimmed.
        if (name.trim().isEmpty() || cleaned.contains (name, false))
            continue;
        if (isUpgradePortName (name, false))
            cleaned.add (name);
    }
    return cleaned;
}

juce::StringArray listMidiPortNames (ordo::midi::MidiPortLayer& layer, bool outputs)
{
    return cleanPortNames (outputs ? layer.getOutputNames() : layer.getInputNames());
}

juce::String findOutputPortName (ordo::midi::MidiPortLayer& layer, const juce::String& name)
{
    // A blank name is never offered, so it never names a port either.
    if (name.trim().isEmpty())
        return {};
    const auto output = layer.getOutputNameFor (name);
    // A derived name with no port behind it at this moment gives an empty string.
    return layer.getOutputNames().contains (output) ? output : juce::String();
}

} // namespace orlo
