#include "app/DisplayCheck.h"
#include "app/EditorTypeface.h"
#include "app/MainApp.h"
#include "app/ProgramOptions.h"

#include <iostream>

JUCE_CREATE_APPLICATION_DEFINE (MainApp)

// The toolkit's own entry point would create the application at once; the answers that need no
// window, and the check that there is a display at all, must come before it: nothing is written
// and no MIDI port is touched on the way out.
int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (const auto status = ordo::answerOptionsWithoutWindow (args, std::cout))
        return *status;

    if (const auto missing = ordo::findMissingDisplay())
    {
        std::cerr << missing->toStdString() << std::endl;
        return 1;
    }

    ordo::skipFontSearch();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
