#include "model/SettingsLocation.h"

#include "model/WholeFileWrite.h"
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
#elif JUCE_WINDOWS
        // %APPDATA%: each user's own settings, which Windows carries along with the user's profile.
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (folderName);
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

bool writeSettings (juce::PropertiesFile& settings, juce::OutputStream& out)
{
    // The toolkit's compressed binary form, as its property file writes it.
    juce::StringPairArray properties;
    {
        const juce::ScopedLock lock (settings.getLock());
        properties = settings.getAllProperties();
    }
    if (! out.write ("CPRP", 4))
        return false;
    juce::GZIPCompressorOutputStream zipped (out, 9);
    if (! zipped.writeInt (properties.size()))
        return false;
    for (int i = 0; i < properties.size(); ++i)
        if (! zipped.writeString (properties.getAllKeys()[i]) || ! zipped.writeString (properties.getAllValues()[i]))
            return false;
    zipped.flush();
    return true;
}

SettingsStore::SettingsStore()
{
    const auto path = settingsFilePath();
    if (path.existsAsFile() && ! isReadableSettingsFile (path))
        path.moveFileTo (path.getSiblingFile (path.getFileName() + ".damaged"));

    // The store writes the file itself (writeFileWhole): the toolkit's writer is told not to.
    auto options = settingsOptions();
    options.doNotSave = true;
    if (auto folder = ownSettingsFolder())
    {
        ownFile = std::make_unique<juce::PropertiesFile> (settingsFilePath(), options);
    }
    else
    {
        applicationProperties.setStorageParameters (options);
    }
    file().addChangeListener (this);
}

SettingsStore::~SettingsStore()
{
    stopTimer();
    file().removeChangeListener (this);
    saveIfNeeded();
}

juce::PropertiesFile& SettingsStore::file()
{
    if (ownFile != nullptr)
        return *ownFile;
    // Common settings, or the per-user file when the common one cannot be written.
    return *applicationProperties.getCommonSettings (true);
}

bool SettingsStore::saveIfNeeded()
{
    auto& settings = file();
    if (! settings.needsToBeSaved())
        return true;

    const auto target = settings.getFile();
    const auto write = [&settings] (juce::OutputStream& out) { return writeSettings (settings, out); };
    if (! target.getParentDirectory().createDirectory() || writeFileWhole (target, write).failed())
        return false; // still pending: tried again after the next change, and at the end
    settings.setNeedsToBeSaved (false);
    return true;
}

void SettingsStore::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A few seconds after the last change, as the toolkit's own property file would.
    if (file().needsToBeSaved())
        startTimer (settingsOptions().millisecondsBeforeSaving);
}

void SettingsStore::timerCallback()
{
    stopTimer();
    saveIfNeeded();
}

} // namespace ordo
