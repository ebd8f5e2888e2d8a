#include "FuzzSupport.h"

#include <juce_events/juce_events.h>
#include <unistd.h>

namespace ordo::fuzz
{

namespace
{
    /** Goes with the process, and its folder with it. */
    struct ScratchFolder
    {
        ScratchFolder()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("ordo-fuzz-" + juce::String ((int) ::getpid()), {}, false))
        {
            folder.createDirectory();
        }

        ~ScratchFolder() { folder.deleteRecursively(); }

        juce::File folder;
    };
} // namespace

juce::File scratchFolder()
{
    static const ScratchFolder scratch;
    return scratch.folder;
}

void startToolkit()
{
    // Never shut down: the toolkit's own statics may be gone by the time a static of ours would
    // be destroyed, and a run ends with the process anyway.
    static const auto* toolkit = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (toolkit);
}

} // namespace ordo::fuzz
