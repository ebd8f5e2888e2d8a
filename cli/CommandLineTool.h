#pragma once

#include <juce_core/juce_core.h>

namespace ordo::cli
{

/** Runs one command of vint-ordo-cli; returns the exit status (0 success, 1 failure, 2 usage error). */
int run (const juce::StringArray& args);

} // namespace ordo::cli
