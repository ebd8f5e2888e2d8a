#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace ordo
{

/**
    The settings file at its location (settingsFilePath), read when the store opens and written
    whole (a new file renamed over the old one) a few seconds after the last change and when the
    store goes. A file there that cannot be read (see readSettingsFile) is moved aside first,
    renamed with ".damaged" added, so that the program starts with its defaults and the old file
    is kept.
*/
class SettingsStore : private juce::Timer
{
public:
    SettingsStore();
    ~SettingsStore() override;

    /** A copy of the `modes` tree the file holds (or that was stored since the store opened);
        an invalid tree when it holds none. */
    juce::ValueTree storedModes() const;

    /** Replaces whatever the file holds with this tree. The file holds nothing else: an entry left
        there by hand or by damage is not written back. */
    void storeModes (const juce::ValueTree& modes);

private:
    void timerCallback() override;
    void writePending();

    const juce::File file;
    juce::ValueTree modes;
    bool pending = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};

} // namespace ordo
