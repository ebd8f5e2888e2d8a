#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Node types and property names of the mapping tree, defined once for every reader and writer. */
namespace ids
{
#define ORDO_DECLARE_ID(name) inline const juce::Identifier name { #name };

ORDO_DECLARE_ID (modes)
ORDO_DECLARE_ID (map)
ORDO_DECLARE_ID (controls)
ORDO_DECLARE_ID (control)
ORDO_DECLARE_ID (current)
ORDO_DECLARE_ID (pid)
ORDO_DECLARE_ID (mode)
ORDO_DECLARE_ID (name)
ORDO_DECLARE_ID (id)
ORDO_DECLARE_ID (kind)
ORDO_DECLARE_ID (type)
ORDO_DECLARE_ID (chan)
ORDO_DECLARE_ID (value)
ORDO_DECLARE_ID (curve)
ORDO_DECLARE_ID (octave)
ORDO_DECLARE_ID (transposition)
ORDO_DECLARE_ID (sustain)
ORDO_DECLARE_ID (clockwise)

#undef ORDO_DECLARE_ID
} // namespace ids
