#include "cli/Commands.h"

#include "midi/MidiPortLayer.h"

namespace ordo::cli
{

int runPorts (const Arguments&)
{
    auto& layer = midi::ports();
    // No MIDI system at all is a failure, not an empty list.
    if (auto available = layer.checkAvailable(); available.failed())
        return fail (available.getErrorMessage());

    for (const auto& name : layer.getInputNames())
        printLine ("in\t" + name);
    for (const auto& name : layer.getOutputNames())
        printLine ("out\t" + name);
    return 0;
}

} // namespace ordo::cli
