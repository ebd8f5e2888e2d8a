#pragma once

#include <juce_core/juce_core.h>

namespace ordo::simulator
{

/** The product code a controller presents under this port name (2000 when none). */
int productCodeForPortName (const juce::String& portName);

} // namespace ordo::simulator
