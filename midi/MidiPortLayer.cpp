#include "midi/MidiPortLayer.h"

namespace ordo::midi
{

namespace
{
    class PortlessLayer : public MidiPortLayer
    {
    public:
        explicit PortlessLayer (juce::String reasonUnavailable)
            : reason (std::move (reasonUnavailable))
        {
        }

        juce::StringArray getInputNames() override { return {}; }
        juce::StringArray getOutputNames() override { return {}; }
        std::unique_ptr<MidiOutputPort> openOutput (const juce::String&) override { return nullptr; }
        std::unique_ptr<MidiInputPort> openInput (const juce::String&, MidiInputCallback&) override { return nullptr; }
        // Must be overridden, as the base class reports ok.
        juce::Result checkAvailable() override { return juce::Result::fail (reason); }

    private:
        juce::String reason;
    };
} // namespace

std::unique_ptr<MidiPortLayer> makeUnavailableLayer (const juce::String& reason)
{
    return std::make_unique<PortlessLayer> (reason);
}

juce::String describeUnavailableMidiSystem (MidiPortLayer& layer)
{
    const auto available = layer.checkAvailable();
    return available.wasOk() ? juce::String() : "No MIDI system: " + available.getErrorMessage();
}

} // namespace ordo::midi
