#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    Whether the current map differs from the last mapping file saved or loaded, and from the map
    last sent to the keyboard. Both compare the whole map, so undoing back to what was saved or
    sent reads as unchanged again.
*/
class EditMarks
{
public:
    enum class Mark
    {
        none,    // no file saved or loaded yet; nothing sent yet
        same,    // the current map is the one saved, loaded or sent
        differs, // it has changed since
    };

    void savedOrLoaded (const juce::ValueTree& map);
    void sent (const juce::ValueTree& map);

    Mark fileMark (const juce::ValueTree& currentMap) const;
    Mark keyboardMark (const juce::ValueTree& currentMap) const;

    /** The panel's two lines for the marks: the file's, then the keyboard's. */
    static juce::String describe (Mark file, Mark keyboard);

private:
    static Mark compare (const juce::ValueTree& reference, const juce::ValueTree& currentMap);

    juce::ValueTree fileMap, sentMap;
};
