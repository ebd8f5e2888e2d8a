#include "cli/CommandLineTool.h"
#include "startup/ProgramConsole.h"

#include <iostream>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    const ordo::startup::Utf8ConsoleOutput console;
    juce::ScopedJuceInitialiser_GUI juce;

    const auto words = ordo::startup::programArguments (argc, argv);
    std::vector<const char*> pointers;
    for (const auto& word : words)
        pointers.push_back (word.c_str());
    const auto args = ordo::cli::argumentWords ((int) pointers.size(), pointers.data());
    if (! args)
    {
        std::cerr << "An argument is not valid UTF-8 text" << std::endl;
        return 2;
    }
    // Closes the ports while the toolkit still runs (the simulated controller writes its last state then).
    const auto context = ordo::cli::createProgramContext();
    return ordo::cli::run (*args, *context);
}
