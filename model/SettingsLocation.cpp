/*
 * Picks the settings path by trying the sources in turn, the first that applies winning. Nothing
 * is cached, so each call looks at the environment and the folders' write access again. The folder
 * and file names are shared by both routes, through the toolkit's options or joined by hand.
 */
#include "model/SettingsLocation.h"

#include <optional>

namespace ordo
{

namespace
{
    const juce::String applicationName ("Qrel");
    const juce::String folderName ("OrlotechSound/Qrel");
    const juce::String fileSuffix (".conf");

    juce::String environment (const char* name)
    {
        return juce::SystemStats::getEnvironmentVariable (name, {});
    }

    /** A folder of our own choosing, or nothing when the toolkit's common/per-user choice applies. */
    std::optional<juce::File> ownSettingsFolder()
    {
        const auto overridden = environment ("ORDO_SETTINGS_DIR");
        // A relative override is resolved against the working directory; an absolute one replaces
        // it.
        if (overridden.isNotEmpty())
            return juce::File::getCurrentWorkingDirectory().getChildFile (overridden);

#if JUCE_LINUX || JUCE_BSD
        // The toolkit's shared place here is under /var/, which users cannot write; follow XDG instead.
        auto configHome = environment ("XDG_CONFIG_HOME");
        // An unset or relative variable fails this test and falls back to ~/.config.
        auto base = juce::File::isAbsolutePath (configHome) ? juce::File (configHome) : juce::File ("~/.config");
        return base.getChildFile (folderName);
#else
        return std::nullopt;
#endif
    }
} // namespace

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.folderName = folderName;
    options.filenameSuffix = fileSuffix;
    options.commonToAllUsers = true;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    // Also the default delay of SettingsStore: its file is written 3 seconds after the last
    // change.
    options.millisecondsBeforeSaving = 3000;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.processLock = nullptr;
    return options;
}

juce::File settingsFilePath()
{
    if (auto folder = ownSettingsFolder())
        return folder->getChildFile (applicationName + fileSuffix);

    auto common = settingsOptions().getDefaultFile();
    // An existing file is tested itself, since it can be read-only inside a writable folder; a
    // missing one is judged by its folder.
    if (common.exists() ? common.hasWriteAccess() : common.getParentDirectory().hasWriteAccess())
        return common;

    auto userOptions = settingsOptions();
    userOptions.commonToAllUsers = false;
    return userOptions.getDefaultFile();
}

} // namespace ordo
