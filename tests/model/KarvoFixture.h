#pragma once

#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/ParameterBlock.h"
#include "model/Sleeper.h"
#include "support/PrivateSettingsFolder.h"
#include "support/SwappableParts.h"

#include <gtest/gtest.h>

/**
    A fresh device link whose settings live in a folder of this test's own, so tests never touch
    a user's settings and can run side by side. It reaches the ports and the pauses the test puts
    in (usePorts, useSleeper); none given, no ports and the real sleep.
*/
class KarvoFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (settings.isReady()); }

    void TearDown() override { restart (false); }

    Karvo& link()
    {
        if (deviceLink == nullptr)
        {
            store = std::make_unique<ordo::SettingsStore>();
            deviceLink = std::make_unique<Karvo> (ports, sleeper, *store);
        }
        return *deviceLink;
    }

    void usePorts (std::unique_ptr<ordo::midi::MidiPortLayer> layer) { ports.use (std::move (layer)); }
    void useSleeper (std::unique_ptr<ordo::Sleeper> replacement) { sleeper.use (std::move (replacement)); }

    /** Ends the device link as the program's shut-down does; a later link() starts a new one. */
    void restart (bool saveSettings = true)
    {
        if (deviceLink != nullptr)
            deviceLink->setSavesSettingsOnDestruction (saveSettings);
        deviceLink = nullptr;
        store = nullptr;
    }

    juce::File settingsFile() const { return folder.getChildFile ("Qrel.conf"); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    ordo::test::PrivateSettingsFolder settings { "ordo-model-test-" };
    const juce::File folder = settings.getFile();
    ordo::test::SwappablePortLayer ports;
    ordo::test::SwappableSleeper sleeper;

private:
    std::unique_ptr<ordo::SettingsStore> store;
    std::unique_ptr<Karvo> deviceLink;
};
