#include "cli/Commands.h"

#include "model/SettingsFile.h"
#include "model/SettingsLocation.h"
#include "text/OutsideXml.h"

#include <iostream>

namespace ordo::cli
{

int runSettings (const Arguments&, startup::ProgramContext&)
{
    const auto file = settingsFilePath();

    // Only read: this must never write the file it shows, nor move it aside.
    const auto read = readSettingsFile (file);
    if (read.outcome == SettingsFileRead::Outcome::unreadable)
        return fail ("The settings file could not be read: " + read.reason);
    if (read.outcome == SettingsFileRead::Outcome::read && read.stored.modes == nullptr && ! file.exists())
        return 0; // nothing stored yet: the program starts with its defaults
    if (read.outcome == SettingsFileRead::Outcome::damaged || read.stored.modes == nullptr)
        return fail ("The settings file holds no readable mappings: " + file.getFullPathName());

    // The tree as the program reads it: text inside the elements, which a tree has no place for,
    // is not shown, and an attribute given twice shows its first value, the one that counts.
    const auto modes = text::treeFromOutsideXml (*read.stored.modes).createXml();
    auto printed = modes->toString();
    if (! printed.endsWithChar ('\n'))
        printed << "\n";
    std::cout << printed.toStdString() << std::flush;
    return 0;
}

} // namespace ordo::cli
