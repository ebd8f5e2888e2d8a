#pragma once

#include "midi/MidiPortLayer.h"

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace ordo::test
{

/**
    Ports with fixed names and no device behind them. What is sent to an output is kept, in
    order, with the port's name; inputs open but never deliver anything. Names listed in
    `unopenable` refuse to open.
*/
class FakePortLayer : public midi::MidiPortLayer
{
public:
    struct Sent
    {
        juce::String port;
        juce::MidiMessage message;
    };

    FakePortLayer (juce::StringArray inputNames, juce::StringArray outputNames)
        : inputs (std::move (inputNames))
        , outputs (std::move (outputNames))
    {
    }

    juce::Result checkAvailable() override
    {
        if (availability.failed())
            return availability;
        return unavailable.isEmpty() ? juce::Result::ok() : juce::Result::fail (unavailable);
    }
    juce::StringArray getInputNames() override { return inputs; }
    juce::StringArray getOutputNames() override { return outputs; }

    std::unique_ptr<midi::MidiOutputPort> openOutput (const juce::String& name) override
    {
        if (! outputs.contains (name) || unopenable.contains (name))
            return nullptr;
        return std::make_unique<Output> (name, sent);
    }

    std::unique_ptr<midi::MidiInputPort> openInput (const juce::String& name, midi::MidiInputCallback&) override
    {
        if (! inputs.contains (name) || unopenable.contains (name))
            return nullptr;
        return std::make_unique<Input> (name);
    }

    void setPortListChangedCallback (std::function<void()> callback) override
    {
        portListChanged = std::move (callback);
    }

    /** New port lists, told to the listener from a thread of its own, as a backend would. */
    void replug (juce::StringArray inputNames, juce::StringArray outputNames)
    {
        inputs = std::move (inputNames);
        outputs = std::move (outputNames);
        if (portListChanged)
            std::thread ([this] { portListChanged(); }).join();
    }

    /** Each message as "<port>: <upper-case hex bytes>". */
    static juce::StringArray linesOf (const std::vector<Sent>& log)
    {
        juce::StringArray lines;
        for (const auto& entry : log)
            lines.add (
                entry.port + ": " +
                juce::String::toHexString (entry.message.getRawData(), entry.message.getRawDataSize()).toUpperCase());
        return lines;
    }

    juce::StringArray inputs, outputs, unopenable;
    juce::String unavailable;                       // when set, the MIDI system is missing and this says why
    juce::Result availability = juce::Result::ok(); // a failure stands for a missing MIDI system
    std::function<void()> portListChanged;
    std::shared_ptr<std::vector<Sent>> sent = std::make_shared<std::vector<Sent>>();

private:
    struct Output : midi::MidiOutputPort
    {
        Output (juce::String portName, std::shared_ptr<std::vector<Sent>> log)
            : name (std::move (portName))
            , sent (std::move (log))
        {
        }

        juce::String getName() const override { return name; }
        void sendMessageNow (const juce::MidiMessage& message) override { sent->push_back ({ name, message }); }
        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            for (const auto metadata : buffer)
                sendMessageNow (metadata.getMessage());
        }

        juce::String name;
        std::shared_ptr<std::vector<Sent>> sent;
    };

    struct Input : midi::MidiInputPort
    {
        explicit Input (juce::String portName)
            : name (std::move (portName))
        {
        }

        juce::String getName() const override { return name; }
        void start() override {}
        void stop() override {}

        juce::String name;
    };
};

} // namespace ordo::test
