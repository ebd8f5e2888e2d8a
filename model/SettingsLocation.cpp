#include "model/SettingsLocation.h"

#include "text/OutsideText.h"

#include <cstring>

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
        if (overridden.isNotEmpty())
            return juce::File::getCurrentWorkingDirectory().getChildFile (overridden);

#if JUCE_LINUX || JUCE_BSD
        // The toolkit's shared place here is under /var/, which users cannot write; follow XDG instead.
        auto configHome = environment ("XDG_CONFIG_HOME");
        auto base = juce::File::isAbsolutePath (configHome) ? juce::File (configHome) : juce::File ("~/.config");
        return base.getChildFile (folderName);
#else
        return std::nullopt;
#endif
    }
} // namespace

const char* const modesKey = "modes";

bool isReadableSettingsFile (const juce::File& file)
{
    // The toolkit's binary forms, plain and compressed, which it reads without any XML.
    juce::FileInputStream in (file);
    if (in.openedOk())
    {
        char magic[4] = {};
        if (in.read (magic, 4) == 4 && (std::memcmp (magic, "PROP", 4) == 0 || std::memcmp (magic, "CPRP", 4) == 0))
            return true;
    }
    return text::isSafeToParseFile (file);
}

std::unique_ptr<juce::XmlElement> readStoredModes (const juce::PropertiesFile& settings)
{
    // Read back as it was stored, the value may hold bytes that are not UTF-8.
    return text::parseOutsideXml (settings.getValue (modesKey));
}

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.folderName = folderName;
    options.filenameSuffix = fileSuffix;
    options.commonToAllUsers = true;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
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
    if (common.exists() ? common.hasWriteAccess() : common.getParentDirectory().hasWriteAccess())
        return common;

    auto userOptions = settingsOptions();
    userOptions.commonToAllUsers = false;
    return userOptions.getDefaultFile();
}

SettingsStore::SettingsStore()
{
    const auto path = settingsFilePath();
    if (path.existsAsFile() && ! isReadableSettingsFile (path))
        path.moveFileTo (path.getSiblingFile (path.getFileName() + ".damaged"));

    if (auto folder = ownSettingsFolder())
    {
        ownFile = std::make_unique<juce::PropertiesFile> (settingsFilePath(), settingsOptions());
    }
    else
    {
        applicationProperties.setStorageParameters (settingsOptions());
    }
}

SettingsStore::~SettingsStore() = default;

juce::PropertiesFile& SettingsStore::file()
{
    if (ownFile != nullptr)
        return *ownFile;
    // Common settings, or the per-user file when the common one cannot be written.
    return *applicationProperties.getCommonSettings (true);
}

} // namespace ordo
