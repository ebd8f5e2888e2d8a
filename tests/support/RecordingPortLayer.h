#pragma once

#include "midi/MidiPortLayer.h"
#include "model/Sleeper.h"

#include <memory>
#include <vector>

namespace ordo::test
{

/**
    A port layer whose outputs record what is sent to them, in one log shared with the pauses
    of a RecordingSleeper, so that a test sees messages and pauses in their true order.
*/
struct SendLog
{
    struct Entry
    {
        juce::String port;    // empty for a pause
        juce::String bytes;   // upper-case hex, separated by single spaces
        bool asBlock = false; // sent as a block of messages
        int pauseMs = 0;
    };

    std::vector<Entry> entries;
    juce::StringArray opened;
    int closedCount = 0;

    juce::StringArray messages() const
    {
        juce::StringArray result;
        for (const auto& entry : entries)
            if (entry.pauseMs == 0)
                result.add (entry.bytes);
        return result;
    }
};

inline juce::String hexOf (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase();
}

class RecordingOutput final : public midi::MidiOutputPort
{
public:
    RecordingOutput (juce::String portName, std::shared_ptr<SendLog> sharedLog)
        : name (std::move (portName))
        , log (std::move (sharedLog))
    {
    }

    ~RecordingOutput() override { ++log->closedCount; }

    juce::String getName() const override { return name; }

    bool sendMessageNow (const juce::MidiMessage& message) override
    {
        log->entries.push_back ({ name, hexOf (message), false, 0 });
        return true;
    }

    bool sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        for (const auto metadata : buffer)
            log->entries.push_back ({ name, hexOf (metadata.getMessage()), true, 0 });
        return true;
    }

private:
    juce::String name;
    std::shared_ptr<SendLog> log;
};

class RecordingPortLayer final : public midi::MidiPortLayer
{
public:
    RecordingPortLayer (juce::StringArray outputs, std::shared_ptr<SendLog> sharedLog,
                        juce::StringArray unopenable = {})
        : outputNames (std::move (outputs))
        , refused (std::move (unopenable))
        , log (std::move (sharedLog))
    {
    }

    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return outputNames; }

    std::unique_ptr<midi::MidiOutputPort> openOutput (const juce::String& name) override
    {
        if (! outputNames.contains (name) || refused.contains (name))
            return nullptr;
        log->opened.add (name);
        return std::make_unique<RecordingOutput> (name, log);
    }

    std::unique_ptr<midi::MidiInputPort> openInput (const juce::String&, midi::MidiInputCallback&) override
    {
        return nullptr;
    }

private:
    juce::StringArray outputNames, refused;
    std::shared_ptr<SendLog> log;
};

/** Notes each pause in the send log instead of sleeping. */
class RecordingSleeper final : public Sleeper
{
public:
    explicit RecordingSleeper (std::shared_ptr<SendLog> sharedLog)
        : log (std::move (sharedLog))
    {
    }

    void sleepMilliseconds (int milliseconds) override { log->entries.push_back ({ {}, {}, false, milliseconds }); }

private:
    std::shared_ptr<SendLog> log;
};

} // namespace ordo::test
