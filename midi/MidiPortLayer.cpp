#include "midi/MidiPortLayer.h"

namespace ordo::midi
{

juce::String describeUnavailableMidiSystem (MidiPortLayer& layer)
{
    const auto available = layer.checkAvailable();
    return available.wasOk() ? juce::String() : "No MIDI system: " + available.getErrorMessage();
}

} // namespace ordo::midi
