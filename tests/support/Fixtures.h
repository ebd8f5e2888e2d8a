#pragma once

#include <juce_core/juce_core.h>

namespace ordo::test
{

/** A mapping or settings file kept among the tests' model fixtures. */
inline juce::File modelFixture (const char* name)
{
    return juce::File (ORDO_TEST_FIXTURES).getChildFile ("model").getChildFile (name);
}

} // namespace ordo::test
