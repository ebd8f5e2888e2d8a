#include "model/SettingsStore.h"

#include "model/SettingsFile.h"
#include "model/SettingsLocation.h"
#include "text/OutsideXml.h"

namespace ordo
{

SettingsStore::SettingsStore()
    : file (settingsFilePath())
{
    auto stored = readSettingsFile (file);
    if (! stored.has_value())
    {
        file.moveFileTo (file.getSiblingFile (file.getFileName() + ".damaged"));
        return;
    }

    if (stored->modes != nullptr)
        modes = text::treeFromOutsideXml (*stored->modes);
}

SettingsStore::~SettingsStore()
{
    writePending();
}

juce::ValueTree SettingsStore::storedModes() const
{
    return modes.createCopy();
}

void SettingsStore::storeModes (const juce::ValueTree& modesToStore)
{
    modes = modesToStore.createCopy();
    pending = true;
    startTimer (settingsOptions().millisecondsBeforeSaving);
}

void SettingsStore::timerCallback()
{
    writePending();
}

void SettingsStore::writePending()
{
    stopTimer();
    if (! pending || ! file.getParentDirectory().createDirectory())
        return;

    // Written to a new file that is renamed over the old one: a crash while writing leaves the old one.
    const auto data = settingsFileData (modes);
    if (file.replaceWithData (data.getData(), data.getSize()))
        pending = false;
}

} // namespace ordo
