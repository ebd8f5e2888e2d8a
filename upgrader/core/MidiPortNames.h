#pragma once

#include "midi/MidiPortLayer.h"

namespace orlo
{

/** The names the choosers offer: duplicates (case-sensitive, first kept) and blank names dropped, order kept. */
juce::StringArray cleanPortNames (const juce::StringArray& names);

/** The layer's current MIDI output names when outputs is true, else its input names, cleaned as above. */
juce::StringArray listMidiPortNames (ordo::midi::MidiPortLayer& layer, bool outputs);

/**
    The name of the output, in the port layer's current list, of the device with this (input)
    name: on most systems the output named exactly so; empty when there is none.
*/
juce::String findOutputPortName (ordo::midi::MidiPortLayer& layer, const juce::String& name);

} // namespace orlo
