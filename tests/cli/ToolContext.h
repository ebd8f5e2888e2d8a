#pragma once

#include "cli/CommandLineTool.h"
#include "startup/ModelStartUp.h"
#include "support/SwappableParts.h"

#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace ordo::test
{

/**
    The command-line tool's context over the ports a test puts in (none: no ports at all), with a
    device link that leaves the stored settings as it found them. Each run() starts the model
    afresh, as each run of the tool does.
*/
class ToolContext
{
public:
    ToolContext()
    {
        auto layer = std::make_unique<SwappablePortLayer>();
        ports = layer.get();
        startup::StartUpChoices choices;
        choices.writeSettingsAtExit = false;
        context = std::make_unique<startup::ProgramContext> (std::move (layer), choices);
    }

    void usePorts (std::unique_ptr<midi::MidiPortLayer> layer) { ports->use (std::move (layer)); }

    /** The context for the next run of a command. */
    startup::ProgramContext& forRun()
    {
        context->stopModel();
        return *context;
    }

private:
    SwappablePortLayer* ports = nullptr;
    std::unique_ptr<startup::ProgramContext> context;
};

/** What one run of the tool printed, and the status it ended with. */
struct ToolOutput
{
    int status;
    std::string out, err;
};

/** Runs the tool with these arguments in this context, capturing what it prints. */
inline ToolOutput runToolCapturing (const juce::StringArray& args, ToolContext& tool)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = cli::run (args, tool.forRun());
    std::cout.flush();
    std::cerr.flush();
    auto out = testing::internal::GetCapturedStdout();
    return { status, out, testing::internal::GetCapturedStderr() };
}

/** Runs the tool with these arguments in a context of its own, capturing what it prints. */
inline ToolOutput runToolAlone (const juce::StringArray& args)
{
    ToolContext tool;
    return runToolCapturing (args, tool);
}

} // namespace ordo::test
