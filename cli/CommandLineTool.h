#pragma once

#include "cli/Arguments.h"
#include "startup/ModelStartUp.h"

#include <juce_core/juce_core.h>
#include <optional>

namespace ordo::cli
{

/** A command line that has the shape of one of the commands: its name and its arguments. */
struct CommandLine
{
    juce::String command;
    Arguments arguments;
};

/** The program's arguments as text; nothing when one of them is not valid UTF-8. */
std::optional<juce::StringArray> argumentWords (int argc, const char* const* argv);

/** Checks the words against the commands' shapes without running anything; nothing for a usage error. */
std::optional<CommandLine> parseCommandLine (const juce::StringArray& args);

/**
    Runs one command of vint-ordo-cli with the program's context, of which it takes the ports and
    the device link only when the command needs them; returns the exit status (0 success,
    1 failure, 2 usage error).
*/
int run (const juce::StringArray& args, startup::ProgramContext& context);

/**
    The command-line tool's context: ports as the environment asks for them, and a device link
    that leaves the stored settings as it found them.
*/
std::unique_ptr<startup::ProgramContext> createProgramContext();

} // namespace ordo::cli
