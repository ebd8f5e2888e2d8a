#include "simulator/PortNameProduct.h"

namespace ordo::simulator
{

// Stand-in for the upgrader's product table, limited to the five models this simulator plays.
int productCodeForPortName (const juce::String& portName)
{
    static const std::pair<const char*, int> patterns[] = {
        { "*tastrobox?3?vint*", 141 }, { "*tastrobox?4?vint*", 142 }, { "*tastrobox?5?vint*", 143 },
        { "*tastrobox?6?vint*", 144 }, { "*tastrobox?8?vint*", 145 },
    };
    auto key = portName.toLowerCase().trim();
    for (const auto& [pattern, code] : patterns)
        if (key.matchesWildcard (pattern, true))
            return code;
    return 2000;
}

} // namespace ordo::simulator
