#pragma once

#include "model/SettingsLocation.h"

#include <functional>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace ordo
{

/**
    The settings file at its location (settingsFilePath), read when the store opens and written
    whole (a new file renamed over the old one) a few seconds after the last change and when the
    store goes.

    A file that was read but is no settings file, or one cut short (see readSettingsFile), is
    moved aside first, renamed with ".damaged" added (".damaged-2", ".damaged-3", ... when that
    name is taken: no copy is ever replaced), so that the program starts with its defaults and the
    old file is kept. A file that cannot be read at the moment (permissions, a lock, a read error,
    no regular file) may hold the user's mappings unharmed: it is left alone, and nothing is
    written over it while this store lives. Neither does the store write when that file could not
    be moved aside.

    A write that fails is tried again after the same delay, and when the store goes.
*/
class SettingsStore : private juce::Timer
{
public:
    enum class Access
    {
        readAndWrite,
        readOnly // never writes the file, nor moves it aside: for a program that only reads the mappings
    };

    /** `writeDelayMs`: how long after a change, or after a write that failed, the file is written. */
    explicit SettingsStore (Access access = Access::readAndWrite,
                            int writeDelayMs = settingsOptions().millisecondsBeforeSaving);
    ~SettingsStore() override;

    /** A copy of the `modes` tree the file holds (or that was stored since the store opened);
        an invalid tree when it holds none. */
    juce::ValueTree storedModes() const;

    /** Replaces whatever the file holds with this tree. The file holds nothing else: an entry left
        there by hand or by damage is not written back. */
    void storeModes (const juce::ValueTree& modes);

    /** Writes what waits to be written now: a failure says why, in words for the user. Nothing
        waiting, or a store that does not write, is no failure. */
    juce::Result writePendingNow();

    using ProblemTeller = std::function<void (const juce::String& text)>;

    /**
        Who tells the user of a problem with the settings file, on the message thread: one found
        when the store opened (told at once), and a write that failed, told once until a write
        succeeds again, so that a later failure is told anew. Nothing (the default) tells no one.
    */
    void tellProblemsTo (ProblemTeller teller);

private:
    void timerCallback() override;
    void open();
    void tell (const juce::String& text);

    const juce::File file;
    const int writeDelayMs;
    bool writes;
    juce::ValueTree modes;
    bool pending = false;
    bool writeFailing = false;
    juce::String untold;
    ProblemTeller teller;

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};

} // namespace ordo
