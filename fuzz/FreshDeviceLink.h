#pragma once

// The device link as the program has it right after start-up, with no stored settings: each fuzz
// input starts from it, so that no input leaves state behind for the next one.

#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"

#include <memory>

namespace ordo::fuzz
{

/** A device link over no ports at all, whose settings store opens the settings file afresh each time. */
class DeviceLinkHolder
{
public:
    Karvo& start()
    {
        end();
        store = std::make_unique<SettingsStore>();
        link = std::make_unique<Karvo> (noPorts, threadSleeper(), *store);
        link->setSavesSettingsOnDestruction (false);
        return *link;
    }

    /** Ends the link as the program's shut-down does (saving the settings when told to). */
    void end()
    {
        link = nullptr;
        store = nullptr;
    }

private:
    struct NoPorts final : midi::MidiPortLayer
    {
        juce::StringArray getInputNames() override { return {}; }
        juce::StringArray getOutputNames() override { return {}; }
        std::unique_ptr<midi::MidiOutputPort> openOutput (const juce::String&) override { return nullptr; }
        std::unique_ptr<midi::MidiInputPort> openInput (const juce::String&, midi::MidiInputCallback&) override
        {
            return nullptr;
        }
    };

    NoPorts noPorts;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Karvo> link;
};

inline DeviceLinkHolder& deviceLinkHolder()
{
    static DeviceLinkHolder holder;
    return holder;
}

inline Karvo& freshDeviceLink()
{
    return deviceLinkHolder().start();
}

inline void endDeviceLink()
{
    deviceLinkHolder().end();
}

} // namespace ordo::fuzz
