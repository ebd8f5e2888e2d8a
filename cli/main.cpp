#include "cli/CommandLineTool.h"

#include <iostream>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto args = ordo::cli::argumentWords (argc, argv);
    if (! args)
    {
        std::cerr << "An argument is not valid UTF-8 text" << std::endl;
        return 2;
    }
    // Closes the ports while the toolkit still runs (the simulated controller writes its last state then).
    const auto context = ordo::cli::createProgramContext();
    return ordo::cli::run (*args, *context);
}
