/*
 * Chooses the server's root address and builds download addresses from it. The environment is read
 * again on each request for the current root, with no cached value, so a changed variable takes
 * effect at the next call. The built-in root is checked for its final slash at compile time, an
 * override at run time.
 */
#include "upgrader/catalogue/FirmwareServer.h"

#include "upgrader/catalogue/CatalogueIdentifiers.h"

// A reserved example domain until the maker names the real server; a build for release sets
// -DORDO_FIRMWARE_SERVER_ROOT=https://.../ in the CMake cache.
#ifndef ORDO_FIRMWARE_SERVER_ROOT
#define ORDO_FIRMWARE_SERVER_ROOT "https://firmware.example.com/tastrobox/"
#endif

namespace orlo
{

namespace
{
    constexpr bool endsWithSlash (const char* text)
    {
        // Stays null for an empty text, so an empty built-in root fails the assertion instead of
        // being read before its start.
        const char* last = nullptr;
        for (; *text != 0; ++text)
            last = text;
        return last != nullptr && *last == '/';
    }

    static_assert (endsWithSlash (ORDO_FIRMWARE_SERVER_ROOT),
                   "ORDO_FIRMWARE_SERVER_ROOT must end in \"/\": catalogue paths are appended to it as they stand");
} // namespace

const char* const firmwareServerVariable = "ORDO_FIRMWARE_SERVER";

juce::String builtInFirmwareServerRoot()
{
    return ORDO_FIRMWARE_SERVER_ROOT;
}

FirmwareServerRoot chooseFirmwareServerRoot (const juce::String& overrideValue)
{
    if (overrideValue.isEmpty())
        return { builtInFirmwareServerRoot(), {} };

    // The address is left empty and the problem filled, which is what makes isUsable() false.
    if (! overrideValue.endsWithChar ('/'))
        return { {}, juce::String (firmwareServerVariable) + " must end in \"/\": " + overrideValue };

    return { overrideValue, {} };
}

FirmwareServerRoot firmwareServerRoot()
{
    // An unset variable yields the empty default, so it selects the built-in root just as an empty
    // one does.
    return chooseFirmwareServerRoot (juce::SystemStats::getEnvironmentVariable (firmwareServerVariable, {}));
}

juce::String firmwareDownloadAddress (const juce::String& root, const juce::ValueTree& entry)
{
    return root + entry.getProperty (catalogueIds::fw).toString();
}

bool entryNamesFirmwareFile (const juce::ValueTree& entry)
{
    // Trimmed for the test only: a fw of blanks names no file.
    return entry.getProperty (catalogueIds::fw).toString().trim().isNotEmpty();
}

juce::String firmwareDownloadAddress (const juce::ValueTree& entry)
{
    return firmwareDownloadAddress (firmwareServerRoot().address, entry);
}

} // namespace orlo
