#include "cli/Commands.h"

#include "model/SettingsLocation.h"

#include <iostream>

namespace ordo::cli
{

int runSettings (const Arguments&)
{
    const auto file = settingsFilePath();
    if (! file.existsAsFile())
        return 0; // nothing stored yet: the program starts with its defaults

    const auto unreadable = [&file]
    { return fail ("The settings file holds no readable mappings: " + file.getFullPathName()); };
    if (! isReadableSettingsFile (file))
        return unreadable();

    // Only looked at: this must never write the file it shows.
    auto options = settingsOptions();
    options.doNotSave = true;
    const juce::PropertiesFile settings (file, options);

    auto modes = readStoredModes (settings);
    if (modes == nullptr)
        return unreadable();

    auto text = modes->toString();
    if (! text.endsWithChar ('\n'))
        text << "\n";
    std::cout << text.toStdString() << std::flush;
    return 0;
}

} // namespace ordo::cli
