/*
 * Runs the tool inside the test process and compares its exit status and both output streams. The
 * port listing goes through one ToolContext whose fake layer is changed between two runs. The
 * command-line answers need no ports, so each of those runs gets a context of its own. Status 0 is
 * an answer, 1 a command that failed, and 2 words the tool could not use.
 */
#include "cli/CommandLineTool.h"
#include "cli/Commands.h"
#include "cli/ToolContext.h"
#include "support/FakePortLayer.h"

#include <gtest/gtest.h>

using ordo::test::runToolAlone;
using ordo::test::runToolCapturing;

TEST (PortsCommand, ListsThePortsOrNamesTheMissingMidiSystem)
{
    // Inputs come first and outputs second. "Synth" is an output only, so a listing that mixed up
    // the two directions would show.
    auto layer = std::make_unique<ordo::test::FakePortLayer> (juce::StringArray { "Tastrobox 5 Vint" },
                                                              juce::StringArray { "Tastrobox 5 Vint", "Synth" });
    // The tool takes ownership below. This plain pointer stays valid as long as no other layer is
    // put in.
    auto* fake = layer.get();
    ordo::test::ToolContext tool;
    tool.usePorts (std::move (layer));

    auto listed = runToolCapturing ({ "ports" }, tool);
    EXPECT_EQ (listed.status, 0);
    EXPECT_EQ (listed.out, "in\tTastrobox 5 Vint\nout\tTastrobox 5 Vint\nout\tSynth\n");
    EXPECT_EQ (listed.err, "");

    // The same layer now reports a failure. The next run sees it because forRun() stops the model
    // first, and the reason given here reappears after "No MIDI system: ".
    fake->availability = juce::Result::fail ("the ALSA sequencer /dev/snd/seq is missing");
    auto missing = runToolCapturing ({ "ports" }, tool);
    EXPECT_EQ (missing.status, 1);
    EXPECT_EQ (missing.out, "");
    EXPECT_EQ (missing.err, "No MIDI system: the ALSA sequencer /dev/snd/seq is missing\n");
}

TEST (CommandLineTool, HelpAndVersionAnswerOnStandardOutputAndAnUnknownCommandIsNamed)
{
    // Just the first line of the usage text. The cases compare beginnings, so further lines may
    // change freely.
    const juce::String usage = "usage: vint-ordo-cli ports\n";
    struct Case
    {
        juce::StringArray args;
        int status;
        juce::String outStart, errStart; // an empty errStart: nothing on standard error
    };
    const Case cases[] = {
        { { "--help" }, 0, usage, "" },
        { { "-h" }, 0, usage, "" },
        { { "--version" }, 0, "vint-ordo-cli 1.18\n", "" },
        { {}, 2, "", usage },
        { { "--bogus" }, 2, "", "vint-ordo-cli: unknown command \"--bogus\"\n" + usage },
        { { "foo", "--port", "x" }, 2, "", "vint-ordo-cli: unknown command \"foo\"\n" + usage },
        { { "Settings" }, 2, "", "vint-ordo-cli: unknown command \"Settings\"\n" + usage },
        { { "send", "m.ordo" }, 2, "", usage }, // a known command of the wrong shape: the usage alone
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        auto result = runToolAlone (c.args);
        EXPECT_EQ (result.status, c.status);
        EXPECT_TRUE (juce::String (result.out).startsWith (c.outStart)) << result.out;
        // Every text starts with an empty one, so the check above proves nothing for an empty
        // outStart. The stream must then be exactly empty.
        if (c.outStart.isEmpty())
        {
            EXPECT_EQ (result.out, "");
        }
        EXPECT_TRUE (juce::String (result.err).startsWith (c.errStart)) << result.err;
        if (c.errStart.isEmpty())
        {
            EXPECT_EQ (result.err, "");
        }
    }

    // The help says how to try the tool without a keyboard, and names the monitor.
    const auto help = juce::String (runToolAlone ({ "--help" }).out);
    EXPECT_TRUE (help.contains ("ORDO_MIDI=virtual")) << help;
    EXPECT_TRUE (help.contains ("vint-ordo-cli monitor --port <input port> [--seconds N]\n")) << help;
}
