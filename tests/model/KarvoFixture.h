#pragma once

#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/ParameterBlock.h"
#include "model/Sleeper.h"
#include "support/PrivateSettingsFolder.h"

#include <gtest/gtest.h>

/**
    A fresh device link whose settings live in a folder of this test's own, so tests never touch
    a user's settings and can run side by side.
*/
class KarvoFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (settings.isReady());
        Karvo::allowNewInstanceForTesting();
    }

    void TearDown() override
    {
        restart (false);
        ordo::midi::setPortLayer (nullptr);
        ordo::setSleeper (nullptr);
    }

    Karvo& link()
    {
        auto* instance = Karvo::getInstance();
        EXPECT_NE (instance, nullptr);
        return *instance;
    }

    /** Ends the device link as the program's shut-down does; a later link() starts a new one. */
    void restart (bool saveSettings = true)
    {
        if (auto* instance = Karvo::getInstance())
            instance->setSavesSettingsOnDestruction (saveSettings);
        Karvo::deleteInstance();
        Karvo::allowNewInstanceForTesting();
    }

    juce::File settingsFile() const { return folder.getChildFile ("Qrel.conf"); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    ordo::test::PrivateSettingsFolder settings { "ordo-model-test-" };
    const juce::File folder = settings.getFile();
};
