/*
 * Runs "send --all" as a whole command and checks which ports receive the mapping, what is printed
 * for each, and the exit status. The first test wraps simulated keyboards in a capturing layer, so
 * both the received data and the port traffic can be read afterwards. The others use a fake layer,
 * where ports can be made to fail and what was sent is logged. Each test puts its layer into the
 * shared tool before calling run().
 */
#include "cli/CommandLineTool.h"
#include "cli/ToolContext.h"
#include "midi/CapturingPortLayer.h"
#include "model/Karvo.h"
#include "simulator/SimulatedController.h"
#include "simulator/VirtualMidiBackend.h"
#include "support/FakePortLayer.h"
#include "support/Fixtures.h"
#include "support/PrivateSettingsFolder.h"

#include <gtest/gtest.h>

namespace
{
juce::String mappingFile()
{
    return ordo::test::modelFixture ("logic.ordo").getFullPathName();
}

/** "send --all" with settings, capture and output of the test's own. */
class SendAll : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so no test works on settings
    // outside the private folder.
    void SetUp() override { ASSERT_TRUE (settings.isReady()); }

    // Takes the test's layer out while the folder holding its capture file still exists.
    void TearDown() override { tool.usePorts (nullptr); }

    /** Runs the tool; what it printed on standard output goes to `printed`. */
    int run (const juce::StringArray& words)
    {
        ::testing::internal::CaptureStdout();
        // Standard error is not captured here, so messages about failures still appear in the test
        // log.
        const auto status = ordo::cli::run (words, tool.forRun());
        printed = ::testing::internal::GetCapturedStdout();
        return status;
    }

    juce::File capture() const { return folder.getChildFile ("capture.txt"); }

    // The order of these members matters: the folder is read from the settings object, which must
    // exist first, and the tool, declared last, is destroyed before either.
    ordo::test::PrivateSettingsFolder settings { "ordo-send-all-test-" };
    const juce::File folder = settings.getFile();
    // Holds the output of the latest run() alone, as each run replaces it.
    juce::String printed;
    ordo::test::ToolContext tool;
};
} // namespace

TEST_F (SendAll, EveryKeyboardGetsTheMappingWithItsOwnCodeAndThePlainPortNothing)
{
    ordo::midi::VirtualSetup setup;
    setup.deviceName = "Tastrobox 3 Vint";
    setup.additionalDevices = { "Tastrobox 8 Vint" };
    setup.extraPorts = { "Loop" };
    auto backend = std::make_unique<ordo::midi::VirtualMidiBackend> (setup);
    // Kept for inspection after the capturing layer has taken the backend over. It is valid until
    // the tool's ports are changed.
    auto* simulated = backend.get();
    tool.usePorts (std::make_unique<ordo::midi::CapturingPortLayer> (std::move (backend), capture()));

    ASSERT_EQ (run ({ "send", mappingFile(), "--all" }), 0);
    EXPECT_EQ (printed, "Tastrobox 3 Vint\tDone!\nTastrobox 8 Vint\tDone!\n");

    // The controllers may still be working through their input when the run returns, so their
    // counts are read only once they are idle.
    ASSERT_TRUE (simulated->waitUntilIdle (5000));
    // Index 0 is the setup's deviceName and index 1 its first additional device. "Tastrobox 3
    // Vint" must therefore get 141 and "Tastrobox 8 Vint" 145, each in its own copy of the
    // mapping.
    const std::pair<int, int> expectedCodes[] = { { 0, 141 }, { 1, 145 } };
    // The code is copied by an init-capture in the lambda, because C++17 does not let a lambda
    // capture a structured binding by name.
    for (const auto& [index, code] : expectedCodes)
        simulated->inspectController (index,
                                      [code = code] (const ordo::simulator::SimulatedController& controller)
                                      {
                                          EXPECT_EQ (controller.getTransmissions().getCompleteCount(), 1) << code;
                                          EXPECT_EQ (controller.getTransmissions().getLastComplete().product, code);
                                          EXPECT_TRUE (controller.getErrors().isEmpty()) << code;
                                      });

    const auto captured = capture().loadFileAsString();
    EXPECT_TRUE (captured.contains ("\tout\tTastrobox 3 Vint\t"));
    EXPECT_TRUE (captured.contains ("\tout\tTastrobox 8 Vint\t"));
    // The tabs on both sides match the port name as a whole field.
    EXPECT_FALSE (captured.contains ("\tLoop\t"));
}

TEST_F (SendAll, AnyFailureOrNoKeyboardAtAllFails)
{
    struct Case
    {
        const char* what;
        juce::StringArray outputs, unopenable;
        int status;
        const char* printed;
    };
    // In the first case none of the three outputs counts as a keyboard, which is a failure with
    // nothing printed. In the second, the keyboard that does not open must not stop the next one:
    // both get a line, yet the status is 1 for the whole run.
    const Case cases[] = {
        { "no keyboard", { "Loop", "orlo midi", "Orlo firmware upgrade" }, {}, 1, "" },
        { "one of two does not open",
          { "Tastrobox 4 Vint", "Tastrobox 6 Vint" },
          { "Tastrobox 4 Vint" },
          1,
          "Tastrobox 4 Vint\tTastrobox 4 Vint: could not open device\nTastrobox 6 Vint\tDone!\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto layer = std::make_unique<ordo::test::FakePortLayer> (c.outputs, c.outputs);
        layer->unopenable = c.unopenable;
        // Taken before the layer is moved away, so that the log can be read after the run.
        auto sent = layer->sent;
        tool.usePorts (std::move (layer));

        EXPECT_EQ (run ({ "send", mappingFile(), "--all" }), c.status);
        EXPECT_EQ (printed, c.printed);
        // With no keyboard, "Tastrobox 6 Vint" is not among the outputs, so an entry for one of
        // the listed ports would fail here. With two, the one that did not open must have no
        // entry.
        for (const auto& entry : *sent)
            EXPECT_EQ (entry.port, "Tastrobox 6 Vint");
    }
}

TEST_F (SendAll, AllTakesNeitherAPortNorAProduct)
{
    // A usable keyboard is present, so a refusal can come from the words alone.
    tool.usePorts (std::make_unique<ordo::test::FakePortLayer> (juce::StringArray { "Tastrobox 5 Vint" },
                                                                juce::StringArray { "Tastrobox 5 Vint" }));
    // Status 2 sets these apart from a failed send, which gives 1. A fixed port or product
    // contradicts "--all", the third case lacks the file, and the last has a word too many.
    const juce::StringArray wrong[] = {
        { "send", mappingFile(), "--all", "--port", "Tastrobox 5 Vint" },
        { "send", mappingFile(), "--all", "--product", "143" },
        { "send", "--all" },
        { "send", mappingFile(), "--all", "extra" },
    };
    for (const auto& words : wrong)
        EXPECT_EQ (run (words), 2) << words.joinIntoString (" ");
    EXPECT_EQ (printed, "");
}
