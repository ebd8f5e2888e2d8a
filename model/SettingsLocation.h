#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <optional>

namespace ordo
{

/** Options of the settings file: name, folder, suffix, compressed binary format. */
juce::PropertiesFile::Options settingsOptions();

/**
    Where the settings file lives: $ORDO_SETTINGS_DIR/Qrel.conf when that is set; on Linux
    $XDG_CONFIG_HOME (or ~/.config)/OrlotechSound/Qrel/Qrel.conf; on Windows
    %APPDATA%\OrlotechSound\Qrel\Qrel.conf; elsewhere the common application-data folder, or the
    per-user one when the common file cannot be written.
*/
juce::File settingsFilePath();

/** The key of the only entry the settings file holds: the `modes` tree as one line of XML. */
extern const char* const modesKey;

/**
    Whether the toolkit's property reader can be given this file: one in binary form, or one in
    XML form that is safe to parse (see text/OutsideText.h). A file that is not would hang it.
*/
bool isReadableSettingsFile (const juce::File& file);

/** What the settings hold under "modes", or nothing when that is missing or unreadable. */
std::unique_ptr<juce::XmlElement> readStoredModes (const juce::PropertiesFile& settings);

/** Writes the settings in the toolkit's compressed binary property form; false when it could not. */
bool writeSettings (juce::PropertiesFile& settings, juce::OutputStream& out);

/**
    Opens the settings file at its location. A file there that cannot safely be read is moved
    aside first (renamed with ".damaged" added), so that the program starts with its defaults and
    the old file is kept.

    Changes are written a few seconds after the last one, and when the store goes; always whole,
    a new file renamed over the old one (writeFileWhole), on every system.
*/
class SettingsStore : private juce::ChangeListener, private juce::Timer
{
public:
    SettingsStore();
    ~SettingsStore() override;

    juce::PropertiesFile& file();

    /** Writes the file when it has changed since it was last written; false when that failed. */
    bool saveIfNeeded();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    juce::ApplicationProperties applicationProperties;
    std::unique_ptr<juce::PropertiesFile> ownFile;

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};

} // namespace ordo
