/*
 * Keeps a snapshot of the map for the file and one for the keyboard, and derives each mark by
 * comparing its snapshot with the current map when asked.
 */
#include "model/EditMarks.h"

void EditMarks::savedOrLoaded (const juce::ValueTree& map)
{
    // A ValueTree is a handle to shared data: without the copy, later edits would change the
    // snapshot too and the mark would stay `same`.
    fileMap = map.createCopy();
}

void EditMarks::sent (const juce::ValueTree& map)
{
    sentMap = map.createCopy();
}

EditMarks::Mark EditMarks::compare (const juce::ValueTree& reference, const juce::ValueTree& currentMap)
{
    // Comes first, so that a missing snapshot is not reported as a change.
    if (! reference.isValid())
        return Mark::none;
    return reference.isEquivalentTo (currentMap) ? Mark::same : Mark::differs;
}

EditMarks::Mark EditMarks::fileMark (const juce::ValueTree& currentMap) const
{
    return compare (fileMap, currentMap);
}

EditMarks::Mark EditMarks::keyboardMark (const juce::ValueTree& currentMap) const
{
    return compare (sentMap, currentMap);
}

juce::String EditMarks::describe (Mark file, Mark keyboard)
{
    const auto fileText = file == Mark::none   ? "File: not saved"
                          : file == Mark::same ? "File: up to date"
                                               : "File: unsaved changes";
    const auto keyboardText = keyboard == Mark::none   ? "Keyboard: not sent"
                              : keyboard == Mark::same ? "Keyboard: up to date"
                                                       : "Keyboard: unsent changes";
    return juce::String (fileText) + "\n" + keyboardText;
}
