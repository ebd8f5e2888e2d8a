#include "app/DisplayCheck.h"
#include "app/EditorTypeface.h"
#include "app/MainApp.h"
#include "app/ProgramOptions.h"
#include "startup/ProgramConsole.h"

#include <iostream>

JUCE_CREATE_APPLICATION_DEFINE (MainApp)

// The toolkit's own entry point would create the application at once; the answers that need no
// window, and the check that there is a display at all, must come before it: nothing is written
// and no MIDI port is touched on the way out.
int main (int argc, char* argv[])
{
    juce::StringArray args;
    const auto words = ordo::startup::programArguments (argc, argv);
    for (size_t i = 1; i < words.size(); ++i)
        args.add (juce::String::fromUTF8 (words[i].c_str()));

    if (ordo::asksForAnswerWithoutWindow (args))
    {
        ordo::startup::useParentConsoleForOutput();
        const ordo::startup::Utf8ConsoleOutput console;
        return ordo::answerOptionsWithoutWindow (args, std::cout).value_or (2);
    }

    if (const auto missing = ordo::findMissingDisplay())
    {
        std::cerr << missing->toStdString() << std::endl;
        return 1;
    }

    ordo::skipFontSearch();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
#if JUCE_WINDOWS
    // The toolkit reads the command line itself on Windows.
    return juce::JUCEApplicationBase::main();
#else
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
#endif
}
