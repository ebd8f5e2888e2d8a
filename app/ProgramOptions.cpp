/*
 * Answers the help and version options as text on the caller's stream. main asks the first
 * function whether to prepare console output and then returns the second one's status, so both
 * have to recognise the same words.
 */
#include "app/ProgramOptions.h"

#include "ProgramVersion.h"

namespace ordo
{

bool asksForAnswerWithoutWindow (const juce::StringArray& args)
{
    return args.contains ("--help") || args.contains ("-h") || args.contains ("--version");
}

std::optional<int> answerOptionsWithoutWindow (const juce::StringArray& args, std::ostream& out)
{
    // Help is tested first: given --help and --version together, the usage alone is printed.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        out << "usage: vint-ordo [--help | --version]\n"
#if JUCE_WINDOWS
               "Opens the Tastrobox Vint Ordo editor window.\n"
#else
               "Opens the Tastrobox Vint Ordo editor window, which needs an X display.\n"
#endif
               "ORDO_MIDI=virtual runs it against a simulated keyboard; the command-line tool\n"
               "vint-ordo-cli reaches the keyboard without a window.\n";
        return 0;
    }
    if (args.contains ("--version"))
    {
        out << "vint-ordo " << version::number << "\n";
        return 0;
    }
    return std::nullopt;
}

} // namespace ordo
