#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace orlo
{

/** Where the firmware catalogue server lives, as this process will use it.

    The address is built in (replaceable at build time through the compile definition
    ORDO_FIRMWARE_SERVER_ROOT) and can be replaced at run time by the environment variable
    ORDO_FIRMWARE_SERVER. Every path on the server is appended to the root as it stands, so
    the root has to end in "/". A run-time value that does not is rejected rather than
    ignored: falling back to the built-in server would quietly send a developer's or a
    test's requests to the real one. A rejected root has an empty address and a problem
    text, and nothing is fetched from it.
*/
struct FirmwareServerRoot
{
    juce::String address;
    juce::String problem;

    bool isUsable() const { return problem.isEmpty(); }
};

/** The name of the environment variable that replaces the built-in root. */
extern const char* const firmwareServerVariable;

/** The root compiled into the program. */
juce::String builtInFirmwareServerRoot();

/** The root for a given run-time override; an empty override means none. */
FirmwareServerRoot chooseFirmwareServerRoot (const juce::String& overrideValue);

/** The root this process uses now (the built-in one or the environment's override). */
FirmwareServerRoot firmwareServerRoot();

/** An entry's download address: the root followed directly by the entry's "fw" text, not
    escaped or normalised; an entry without "fw" gives the root itself. */
juce::String firmwareDownloadAddress (const juce::String& root, const juce::ValueTree& entry);

/** Whether an entry names an image file on the server, that is carries a "fw" that is not blank.
    Without one its address is the root itself, and whatever page the server shows there is no
    firmware, however plausible its size. */
bool entryNamesFirmwareFile (const juce::ValueTree& entry);

/** The same with the root this process uses now. */
juce::String firmwareDownloadAddress (const juce::ValueTree& entry);

} // namespace orlo
