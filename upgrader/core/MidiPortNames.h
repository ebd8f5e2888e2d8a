#pragma once

#include <juce_core/juce_core.h>

namespace orlo
{

/** The names the choosers offer: duplicates (case-sensitive, first kept) and blank names dropped, order kept. */
juce::StringArray cleanPortNames (const juce::StringArray& names);

/** The current MIDI output names when outputs is true, else the input names, cleaned as above. */
juce::StringArray listMidiPortNames (bool outputs);

/**
    The name of the output, in the port layer's current list, of the device with this (input)
    name: on most systems the output named exactly so; empty when there is none.
*/
juce::String findOutputPortName (const juce::String& name);

} // namespace orlo
