#pragma once

#include "midi/MidiPortLayer.h"

namespace ordo::midi
{

/** The system's MIDI ports through JUCE. Lists are read afresh on every call, never cached. */
class JuceMidiBackend : public MidiPortLayer
{
public:
    JuceMidiBackend();

    /** On Linux: fails, naming it, when the ALSA sequencer is absent or cannot be opened. */
    juce::Result checkAvailable() override;
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, MidiInputCallback& callback) override;
};

} // namespace ordo::midi
