#pragma once

#include "support/FakePortLayer.h"

namespace ordo::test
{

/**
    Port lists that change as soon as they have been read, as when a keyboard goes, or switches
    to its firmware-upgrade mode, between a caller's listing and its opening. Ports open by the
    changed lists; each one opened is noted as "in <name>" or "out <name>".
*/
class ShiftingPortLayer : public FakePortLayer
{
public:
    ShiftingPortLayer (juce::StringArray listedInputs, juce::StringArray listedOutputs, juce::StringArray laterInputs,
                       juce::StringArray laterOutputs)
        : FakePortLayer (std::move (listedInputs), std::move (listedOutputs))
        , nextInputs (std::move (laterInputs))
        , nextOutputs (std::move (laterOutputs))
    {
    }

    juce::StringArray getInputNames() override
    {
        auto listed = inputs;
        shift();
        return listed;
    }

    juce::StringArray getOutputNames() override
    {
        auto listed = outputs;
        shift();
        return listed;
    }

    std::unique_ptr<midi::MidiOutputPort> openOutput (const juce::String& name) override
    {
        auto port = FakePortLayer::openOutput (name);
        if (port != nullptr)
            opened.add ("out " + port->getName());
        return port;
    }

    std::unique_ptr<midi::MidiInputPort> openInput (const juce::String& name,
                                                    midi::MidiInputCallback& callback) override
    {
        auto port = FakePortLayer::openInput (name, callback);
        if (port != nullptr)
            opened.add ("in " + port->getName());
        return port;
    }

    juce::StringArray opened;

private:
    void shift()
    {
        inputs = nextInputs;
        outputs = nextOutputs;
    }

    juce::StringArray nextInputs, nextOutputs;
};

} // namespace ordo::test
