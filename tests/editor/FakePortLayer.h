/*
 * Offers a fixed list of MIDI port names to tests and opens outputs that write to a log instead of
 * a device. The layer and the outputs it opens share the log, so it can still be read when a port
 * or the layer is gone.
 */
#pragma once

#include "midi/MidiPortLayer.h"

#include <memory>
#include <vector>

namespace editortest
{

/** Ports with these names; whatever is sent to an output is kept, in order, with the port's name. */
class FakePortLayer : public ordo::midi::MidiPortLayer
{
public:
    struct Sent
    {
        juce::String port;
        juce::MidiMessage message;
    };

    // Without a log a new one is made; a log passed in lets several layers write to one record.
    explicit FakePortLayer (juce::StringArray outputNamesToOffer, std::shared_ptr<std::vector<Sent>> log = {})
        : outputNames (std::move (outputNamesToOffer)), sent (log != nullptr ? log : std::make_shared<std::vector<Sent>>())
    {
    }

    juce::StringArray getInputNames() override { return outputNames; }
    juce::StringArray getOutputNames() override { return outputNames; }

    std::unique_ptr<ordo::midi::MidiOutputPort> openOutput (int index) override
    {
        // A negative index or one past the list gives no port.
        if (! juce::isPositiveAndBelow (index, outputNames.size()))
            return nullptr;
        return std::make_unique<Output> (outputNames[index], sent);
    }

    // No input can be opened, although input names are offered.
    std::unique_ptr<ordo::midi::MidiInputPort> openInput (int, ordo::midi::MidiInputCallback&) override
    {
        return nullptr;
    }

    std::shared_ptr<std::vector<Sent>> getSent() const { return sent; }

private:
    class Output : public ordo::midi::MidiOutputPort
    {
    public:
        Output (juce::String portName, std::shared_ptr<std::vector<Sent>> log) : name (std::move (portName)), sent (std::move (log)) {}

        juce::String getName() const override { return name; }
        void sendMessageNow (const juce::MidiMessage& message) override { sent->push_back ({ name, message }); }
        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            // A block is logged as single messages in buffer order, without their sample
            // positions.
            for (const auto metadata : buffer)
                sendMessageNow (metadata.getMessage());
        }

    private:
        juce::String name;
        std::shared_ptr<std::vector<Sent>> sent;
    };

    juce::StringArray outputNames;
    std::shared_ptr<std::vector<Sent>> sent;
};

} // namespace editortest
