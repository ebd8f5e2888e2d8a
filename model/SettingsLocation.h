#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <optional>

namespace ordo
{

/** Options of the settings file: name, folder, suffix, compressed binary format. */
juce::PropertiesFile::Options settingsOptions();

/**
    Where the settings file lives: $ORDO_SETTINGS_DIR/Qrel.conf when that is set; on Linux
    $XDG_CONFIG_HOME (or ~/.config)/OrlotechSound/Qrel/Qrel.conf; elsewhere the common
    application-data folder, or the per-user one when the common file cannot be written.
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

/**
    Opens the settings file at its location; the store writes pending changes when destroyed.
    A file there that cannot safely be read is moved aside first (renamed with ".damaged"
    added), so that the program starts with its defaults and the old file is kept.
*/
class SettingsStore
{
public:
    SettingsStore();
    ~SettingsStore();

    juce::PropertiesFile& file();

private:
    juce::ApplicationProperties applicationProperties;
    std::unique_ptr<juce::PropertiesFile> ownFile;

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};

} // namespace ordo
