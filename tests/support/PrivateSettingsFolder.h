#pragma once

#include "support/Environment.h"

#include <juce_core/juce_core.h>

namespace ordo::test
{

/**
    A settings folder of the test's own, named by ORDO_SETTINGS_DIR while it lives, so that tests
    never touch a user's settings and can run side by side. It goes with everything in it.
*/
class PrivateSettingsFolder
{
public:
    explicit PrivateSettingsFolder (const juce::String& namePrefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (namePrefix + juce::Uuid().toString()))
    {
        if (folder.createDirectory())
            ordo::test::setEnvironment ("ORDO_SETTINGS_DIR", folder.getFullPathName().toRawUTF8());
    }

    ~PrivateSettingsFolder()
    {
        ordo::test::unsetEnvironment ("ORDO_SETTINGS_DIR");
        folder.deleteRecursively();
    }

    PrivateSettingsFolder (const PrivateSettingsFolder&) = delete;
    PrivateSettingsFolder& operator= (const PrivateSettingsFolder&) = delete;

    /** False when the folder could not be made; ORDO_SETTINGS_DIR is then left alone. */
    bool isReady() const { return folder.isDirectory(); }
    const juce::File& getFile() const { return folder; }

private:
    const juce::File folder;
};

} // namespace ordo::test
