#include "cli/Commands.h"

#include "midi/MidiPortLayer.h"

namespace ordo::cli
{

int runPorts (const Arguments&)
{
    auto& layer = midi::ports();
    for (const auto& name : layer.getInputNames())
        printLine ("in\t" + name);
    for (const auto& name : layer.getOutputNames())
        printLine ("out\t" + name);
    return 0;
}

} // namespace ordo::cli
