#pragma once

#include "midi/MidiPortLayer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace ordo::test
{

/**
    Ports with fixed names and no device behind them. What is sent to an output is kept, in
    order, with the port's name; a started input gets what the test hands to deliver(). Names listed in
    `unopenable` refuse to open; the outputs named in `refusal` open and then refuse messages, as
    a port whose MIDI system went away does.
*/
class FakePortLayer : public midi::MidiPortLayer
{
public:
    struct Sent
    {
        juce::String port;
        juce::MidiMessage message;
    };

    struct Refusal
    {
        juce::StringArray ports; // refuse every message after the first `taken` sent to any of them
        int taken = 0;
        juce::StringArray stuck; // take every message, but never see them off (finishSending)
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
        return std::make_unique<Output> (name, sent, refusal);
    }

    std::unique_ptr<midi::MidiInputPort> openInput (const juce::String& name,
                                                    midi::MidiInputCallback& callback) override
    {
        if (! inputs.contains (name) || unopenable.contains (name))
            return nullptr;
        return std::make_unique<Input> (name, callback, listeners);
    }

    /** Hands a message to every open input of this name, as a keyboard played would; how many took it. */
    int deliver (const juce::String& inputName, const juce::MidiMessage& message)
    {
        int delivered = 0;
        for (auto& [name, callback] : *listeners)
            if (name == inputName)
            {
                callback->handleIncomingMidiMessage (name, message);
                ++delivered;
            }
        return delivered;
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
    std::shared_ptr<Refusal> refusal = std::make_shared<Refusal>();

private:
    using Listeners = std::vector<std::pair<juce::String, midi::MidiInputCallback*>>;
    std::shared_ptr<Listeners> listeners = std::make_shared<Listeners>();

    struct Output : midi::MidiOutputPort
    {
        Output (juce::String portName, std::shared_ptr<std::vector<Sent>> log, std::shared_ptr<Refusal> refusing)
            : name (std::move (portName))
            , sent (std::move (log))
            , refusal (std::move (refusing))
        {
        }

        juce::String getName() const override { return name; }
        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            if (refusal->ports.contains (name))
            {
                if (refusal->taken <= 0)
                    return false;
                --refusal->taken;
            }
            sent->push_back ({ name, message });
            return true;
        }
        bool sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            bool all = true;
            for (const auto metadata : buffer)
                all = sendMessageNow (metadata.getMessage()) && all;
            return all;
        }
        bool finishSending() override { return ! refusal->stuck.contains (name); }

        juce::String name;
        std::shared_ptr<std::vector<Sent>> sent;
        std::shared_ptr<Refusal> refusal;
    };

    struct Input : midi::MidiInputPort
    {
        Input (juce::String portName, midi::MidiInputCallback& c, std::shared_ptr<Listeners> all)
            : name (std::move (portName))
            , callback (c)
            , listeners (std::move (all))
        {
        }

        ~Input() override { stop(); }

        juce::String getName() const override { return name; }
        void start() override { listeners->emplace_back (name, &callback); }
        void stop() override
        {
            listeners->erase (std::remove_if (listeners->begin(), listeners->end(),
                                              [this] (const auto& entry) { return entry.second == &callback; }),
                              listeners->end());
        }

        juce::String name;
        midi::MidiInputCallback& callback;
        std::shared_ptr<Listeners> listeners;
    };
};

} // namespace ordo::test
