#pragma once

#include "editor/ControllerPorts.h"
#include "model/Karvo.h"
#include "model/MappingTree.h"
#include "model/ParameterBlock.h"
#include "startup/ModelStartUp.h"
#include "support/FakePortLayer.h"
#include "support/PrivateSettingsFolder.h"

#include <gtest/gtest.h>

namespace editortest
{

/**
    Starts the model as the program does, in a settings folder of the test's own and with fake
    ports, and takes it all down again afterwards.
*/
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (settings.isReady());

        usePorts ({});
        selectedDeviceName() = {};
        Karvo::allowNewInstanceForTesting();
        ordo::startup::startModel();
    }

    void TearDown() override
    {
        Karvo::deleteInstance();
        Karvo::allowNewInstanceForTesting();
        ordo::midi::setPortLayer (nullptr);
        selectedDeviceName() = {};
    }

    void usePorts (const juce::StringArray& outputNames)
    {
        auto layer = std::make_unique<ordo::test::FakePortLayer> (outputNames, outputNames);
        sent = layer->sent;
        ports = layer.get();
        ordo::midi::setPortLayer (std::move (layer));
    }

    static Karvo& link() { return *Karvo::getInstance(); }

    /** Ends the model as the program's shut-down does (the settings are written) and starts it again. */
    static void restartModel()
    {
        Karvo::deleteInstance();
        Karvo::allowNewInstanceForTesting();
        ordo::startup::startModel();
    }

    static juce::ValueTree currentControl (int id) { return MappingTree (link().getCurrentMap()).getControlById (id); }

    ordo::test::PrivateSettingsFolder settings { "ordo-editor-test-" };
    const juce::File settingsDir = settings.getFile();
    std::shared_ptr<std::vector<ordo::test::FakePortLayer::Sent>> sent;
    ordo::test::FakePortLayer* ports = nullptr; // the process-wide layer while the test runs
};

} // namespace editortest
