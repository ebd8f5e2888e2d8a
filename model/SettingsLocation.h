#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ordo
{

/** Options of the settings file: name, folder, suffix, compressed binary format, delay before writing. */
juce::PropertiesFile::Options settingsOptions();

/**
    Where the settings file lives: $ORDO_SETTINGS_DIR/Qrel.conf when that is set; on Linux
    $XDG_CONFIG_HOME (or ~/.config)/OrlotechSound/Qrel/Qrel.conf; elsewhere the common
    application-data folder, or the per-user one when the common file cannot be written.
*/
juce::File settingsFilePath();

} // namespace ordo
