#pragma once

#include "editor/ControllerPorts.h"
#include "model/Karvo.h"
#include "model/MappingTree.h"
#include "model/ParameterBlock.h"
#include "startup/ModelStartUp.h"
#include "support/FakePortLayer.h"
#include "support/PrivateSettingsFolder.h"
#include "support/SwappableParts.h"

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

        auto swappable = std::make_unique<ordo::test::SwappablePortLayer>();
        swappablePorts = swappable.get();
        context = std::make_unique<ordo::startup::ProgramContext> (std::move (swappable));
        usePorts ({});
        context->link();
    }

    void TearDown() override { context = nullptr; }

    void usePorts (const juce::StringArray& outputNames)
    {
        auto layer = std::make_unique<ordo::test::FakePortLayer> (outputNames, outputNames);
        sent = layer->sent;
        ports = layer.get();
        swappablePorts->use (std::move (layer));
    }

    Karvo& link() { return context->link(); }

    /** The port layer the program's parts are given: it passes every call to the fake ports now in use. */
    ordo::midi::MidiPortLayer& portLayer() { return context->ports(); }

    /** Ends the model as the program's shut-down does (the settings are written) and starts it again. */
    void restartModel()
    {
        context->stopModel();
        context->link();
    }

    juce::ValueTree currentControl (int id) { return MappingTree (link().getCurrentMap()).getControlById (id); }

    ordo::test::PrivateSettingsFolder settings { "ordo-editor-test-" };
    const juce::File settingsDir = settings.getFile();
    std::shared_ptr<std::vector<ordo::test::FakePortLayer::Sent>> sent;
    ordo::test::FakePortLayer* ports = nullptr; // the fake ports in use while the test runs
    std::unique_ptr<ordo::startup::ProgramContext> context;

private:
    ordo::test::SwappablePortLayer* swappablePorts = nullptr;
};

} // namespace editortest
