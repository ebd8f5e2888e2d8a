#pragma once

#include <juce_core/juce_core.h>

namespace orlo
{

/** The names the choosers offer: duplicates (case-sensitive, first kept) and blank names dropped, order kept. */
juce::StringArray cleanPortNames (const juce::StringArray& names);

/** The current MIDI output names when outputs is true, else the input names, cleaned as above. */
juce::StringArray listMidiPortNames (bool outputs);

/**
    Index of the first port in the port layer's current output list that is the output of the
    device with this (input) name: on most systems the output named exactly so; -1 when none.
*/
int findOutputPortIndex (const juce::String& name);

} // namespace orlo
