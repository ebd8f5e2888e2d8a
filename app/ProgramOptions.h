#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <ostream>

namespace ordo
{

/** Whether the words hold an option that answerOptionsWithoutWindow answers. */
bool asksForAnswerWithoutWindow (const juce::StringArray& args);

/**
    The window program's options that are answered without a window (and without a display):
    --help or -h prints the usage, --version the program's name and version. Returns the exit
    status when one of them was given, nothing when the program should go on to open its window.
*/
std::optional<int> answerOptionsWithoutWindow (const juce::StringArray& args, std::ostream& out);

} // namespace ordo
