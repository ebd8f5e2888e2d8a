#include "cli/Commands.h"

#include "midi/MidiPortLayer.h"

namespace ordo::cli
{

int runPorts (const Arguments&, startup::ProgramContext& context)
{
    auto& layer = context.ports();

    // An empty list would read as "no keyboard plugged in" when the MIDI system itself is missing.
    if (const auto unavailable = midi::describeUnavailableMidiSystem (layer); unavailable.isNotEmpty())
        return fail (unavailable);

    for (const auto& name : layer.getInputNames())
        printLine ("in\t" + name);
    for (const auto& name : layer.getOutputNames())
        printLine ("out\t" + name);
    return 0;
}

} // namespace ordo::cli
