#pragma once

#include "model/Identifiers.h"

/** The `control` node of a `map` node whose `id` is controlId; an invalid tree when there is none. */
inline juce::ValueTree controlNodeById (const juce::ValueTree& map, int controlId)
{
    for (const auto& control : map.getChildWithName (ids::controls))
        if (control.hasProperty (ids::id) && static_cast<int> (control[ids::id]) == controlId)
            return control;
    return {};
}
