#include "cli/CommandLineTool.h"
#include "midi/MidiPortLayer.h"
#include "startup/PortLayerChoice.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ordo::startup::choosePortLayerFromEnvironment();
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    const int status = ordo::cli::run (args);

    // Close the ports while the toolkit still runs (the simulated controller writes its last state then).
    ordo::midi::setPortLayer (nullptr);
    return status;
}
