#pragma once

#include "midi/MidiPortLayer.h"
#include "model/Sleeper.h"

#include <memory>

namespace ordo::test
{

/**
    A port layer that passes every call to the layer a test put in last (none: no ports at all),
    so that a test can change the ports under a device link that keeps its reference.
*/
class SwappablePortLayer final : public midi::MidiPortLayer
{
public:
    void use (std::unique_ptr<midi::MidiPortLayer> layer) { target = std::move (layer); }
    midi::MidiPortLayer* get() const { return target.get(); }

    juce::StringArray getInputNames() override
    {
        return target != nullptr ? target->getInputNames() : juce::StringArray();
    }
    juce::StringArray getOutputNames() override
    {
        return target != nullptr ? target->getOutputNames() : juce::StringArray();
    }
    std::unique_ptr<midi::MidiOutputPort> openOutput (const juce::String& name) override
    {
        return target != nullptr ? target->openOutput (name) : nullptr;
    }
    std::unique_ptr<midi::MidiInputPort> openInput (const juce::String& name,
                                                    midi::MidiInputCallback& callback) override
    {
        return target != nullptr ? target->openInput (name, callback) : nullptr;
    }
    juce::Result checkAvailable() override { return target != nullptr ? target->checkAvailable() : juce::Result::ok(); }
    void setPortListChangedCallback (std::function<void()> callback) override
    {
        if (target != nullptr)
            target->setPortListChangedCallback (std::move (callback));
    }
    juce::String getOutputNameFor (const juce::String& inputName) override
    {
        return target != nullptr ? target->getOutputNameFor (inputName) : inputName;
    }

private:
    std::unique_ptr<midi::MidiPortLayer> target;
};

/** A sleeper that passes every pause to the one a test put in last (none: the thread's real sleep). */
class SwappableSleeper final : public Sleeper
{
public:
    void use (std::unique_ptr<Sleeper> sleeper) { target = std::move (sleeper); }

    void sleepMilliseconds (int milliseconds) override
    {
        (target != nullptr ? *target : threadSleeper()).sleepMilliseconds (milliseconds);
    }

private:
    std::unique_ptr<Sleeper> target;
};

} // namespace ordo::test
