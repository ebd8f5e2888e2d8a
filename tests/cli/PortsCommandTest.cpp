#include "cli/CommandLineTool.h"
#include "cli/Commands.h"
#include "cli/ToolContext.h"
#include "support/FakePortLayer.h"

#include <gtest/gtest.h>

namespace
{
struct Output
{
    int status;
    std::string out, err;
};

Output runTool (const juce::StringArray& args, ordo::test::ToolContext& tool)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = ordo::cli::run (args, tool.forRun());
    std::cout.flush();
    std::cerr.flush();
    auto out = testing::internal::GetCapturedStdout();
    return { status, out, testing::internal::GetCapturedStderr() };
}

Output runTool (const juce::StringArray& args)
{
    ordo::test::ToolContext tool;
    return runTool (args, tool);
}
} // namespace

TEST (PortsCommand, ListsThePortsOrNamesTheMissingMidiSystem)
{
    auto layer = std::make_unique<ordo::test::FakePortLayer> (juce::StringArray { "Tastrobox 5 Vint" },
                                                              juce::StringArray { "Tastrobox 5 Vint", "Synth" });
    auto* fake = layer.get();
    ordo::test::ToolContext tool;
    tool.usePorts (std::move (layer));

    auto listed = runTool ({ "ports" }, tool);
    EXPECT_EQ (listed.status, 0);
    EXPECT_EQ (listed.out, "in\tTastrobox 5 Vint\nout\tTastrobox 5 Vint\nout\tSynth\n");
    EXPECT_EQ (listed.err, "");

    fake->availability = juce::Result::fail ("the ALSA sequencer /dev/snd/seq is missing");
    auto missing = runTool ({ "ports" }, tool);
    EXPECT_EQ (missing.status, 1);
    EXPECT_EQ (missing.out, "");
    EXPECT_EQ (missing.err, "No MIDI system: the ALSA sequencer /dev/snd/seq is missing\n");
}

TEST (CommandLineTool, HelpAndVersionAnswerOnStandardOutput)
{
    struct Case
    {
        juce::StringArray args;
        int status;
        bool usageOnOut, usageOnErr;
        const char* out;
    };
    const Case cases[] = {
        { { "--help" }, 0, true, false, nullptr },
        { { "-h" }, 0, true, false, nullptr },
        { { "--version" }, 0, false, false, "vint-ordo-cli 1.18\n" },
        { {}, 2, false, true, "" },
        { { "--bogus" }, 2, false, true, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        auto result = runTool (c.args);
        EXPECT_EQ (result.status, c.status);
        EXPECT_EQ (juce::String (result.out).startsWith ("usage: vint-ordo-cli ports\n"), c.usageOnOut);
        EXPECT_EQ (juce::String (result.err).startsWith ("usage: vint-ordo-cli ports\n"), c.usageOnErr);
        if (c.out != nullptr)
        {
            EXPECT_EQ (result.out, c.out);
        }
        if (c.status == 0)
        {
            EXPECT_EQ (result.err, "");
        }
    }
}
