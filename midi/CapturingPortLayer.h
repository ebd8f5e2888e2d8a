#pragma once

#include "midi/MidiPortLayer.h"

#include <mutex>

namespace ordo::midi
{

/**
    Wraps another port layer and appends every message that passes it, in either direction,
    to a capture file. Lines are flushed one by one so that a script can read the file while
    the program still runs.
*/
class CapturingPortLayer : public MidiPortLayer
{
public:
    CapturingPortLayer (std::unique_ptr<MidiPortLayer> inner, const juce::File& captureFile);
    ~CapturingPortLayer() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& name) override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& name, MidiInputCallback& callback) override;
    juce::Result checkAvailable() override { return inner->checkAvailable(); }
    void setPortListChangedCallback (std::function<void()> callback) override
    {
        inner->setPortListChangedCallback (std::move (callback));
    }
    juce::String getOutputNameFor (const juce::String& inputName) override
    {
        return inner->getOutputNameFor (inputName);
    }

    /** Shared with the open ports, which may outlive this layer. */
    class Recorder;

private:
    std::unique_ptr<MidiPortLayer> inner;
    std::shared_ptr<Recorder> recorder;
};

} // namespace ordo::midi
