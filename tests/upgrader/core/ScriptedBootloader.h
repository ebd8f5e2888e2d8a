#pragma once

// A port layer of plain lists and a bootloader whose every reply is scripted by the test.

#include "midi/MidiPortLayer.h"
#include "upgrader/core/UpgradeClock.h"
#include "upgrader/core/UpgradeOwner.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace upgrader_test
{

/** What the scripted bootloader heard: whole command frames and whole data blocks. */
struct Received
{
    enum Kind
    {
        command,
        block
    };
    Kind kind;
    std::vector<uint8_t> bytes;
};

class FakePortLayer : public ordo::midi::MidiPortLayer
{
public:
    juce::StringArray inputs, outputs;
    std::map<juce::String, std::vector<juce::MidiMessage>> sent; // per output name
    int openOutputs = 0;
    ordo::midi::MidiInputCallback* callback = nullptr;
    juce::String callbackPort;
    std::function<void (const juce::String&, const juce::MidiMessage&)> onSend;
    int takenBeforeRefusing = -1; // from then on every output refuses what is sent; -1: never

    juce::StringArray getInputNames() override { return inputs; }
    juce::StringArray getOutputNames() override { return outputs; }
    std::unique_ptr<ordo::midi::MidiOutputPort> openOutput (const juce::String& name) override;
    std::unique_ptr<ordo::midi::MidiInputPort> openInput (const juce::String& name,
                                                          ordo::midi::MidiInputCallback& cb) override;

    void reply (uint8_t note, uint8_t velocity);
};

/**
    Decodes what the transfer sends (lead-ins, nibble messages) into frames and blocks and
    answers through the layer's input callback as the script says: a velocity, or no reply.
*/
class ScriptedBootloader
{
public:
    /** Given what was received (and which block, counting from 0), the reply's velocity, or none. */
    std::function<std::optional<uint8_t> (const Received&, int blockIndex)> script;

    explicit ScriptedBootloader (FakePortLayer& layer);

    std::vector<Received> received;
    std::vector<uint8_t> writtenImage;
    int messagesSent = 0;

private:
    FakePortLayer& layer;
    std::vector<uint8_t> pending;
    bool highNibbleSeen = false;
    uint8_t high = 0;
    int blocks = 0;

    void take (const juce::MidiMessage& message);
    void byteReceived (uint8_t byte);
};

/** Time that passes only when asked; polls and sleeps are counted, and a hook runs after each poll. */
class CountingClock : public orlo::UpgradeClock
{
public:
    int polls = 0;
    int sleeps1ms = 0;
    int sleptMs = 0;
    std::function<void (int poll)> afterPoll;

    void sleep (int ms) override
    {
        sleptMs += ms;
        if (ms == 1)
            ++sleeps1ms;
    }

    void poll (int, const std::function<bool()>&) override
    {
        ++polls;
        if (afterPoll)
            afterPoll (polls);
    }
};

class RecordingOwner : public orlo::UpgradeOwner
{
public:
    int code = 143;
    std::vector<juce::String> calls;

    int getProductCode() const override { return code; }
    void setUpgradeProgress (int value, int total) override
    {
        calls.push_back ("progress " + juce::String (value) + "/" + juce::String (total));
    }
    void setStatusText (const juce::String& text) override { calls.push_back (text); }
};

} // namespace upgrader_test
