#pragma once

#include "upgrader/catalogue/TransferLimits.h"
#include "upgrader/core/BootloaderProtocol.h"
#include "upgrader/core/UpgradeTexts.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

namespace orlo
{

/** The failure texts of the catalogue fetch and of the download, as the user sees them. */
namespace catalogueTexts
{
    inline constexpr const char* unknownProduct = "Cannot fetch firmware details for Unknown product";
    inline constexpr const char* serverUnavailable = "The firmware server is currently unavailable.";
    inline constexpr const char* connectionError = "Error connecting to server";
    inline constexpr const char* unreadableResponse = "Could not read server response";
    inline constexpr const char* noMatches = "No firmware matches in the server, please try again manually!";
    // The wizard shows the same words in its warning box.
    inline constexpr const char* downloadFailed = upgradeTexts::downloadFailedText;
    inline constexpr const char* checksumMismatch =
        "The downloaded firmware file does not match its checksum in the catalogue.";
    inline constexpr const char* cancelled = "The request to the firmware server was cancelled.";
} // namespace catalogueTexts

/** Fills `firmwares` with the catalogue entries for the product, in document order, or
    returns one of the failure texts above. Blocks the calling thread while it asks the server: a
    probe, then the read of the same document, each within limits.document (the probe waits at
    most 3.5 s for its answer). When `cancel` is set meanwhile, it ends at once with
    catalogueTexts::cancelled.

    The list holds entries only when this succeeds: every failure before the document is
    accepted leaves the caller's tree as it was; when no entry is for the product it holds the
    document's root without entries.
*/
juce::Result fetchFirmwareList (int productCode, juce::ValueTree& firmwares, const CatalogueLimits& limits = {},
                                TransferCancel* cancel = nullptr);

/** What the fetch does with the document once it has been read: parses the server's bytes and
    keeps the product's entries, with the fetch's results and its rule for what the list holds
    afterwards. A document that is not XML, or longer than any catalogue (text/OutsideXml.h), fails
    with catalogueTexts::connectionError. */
juce::Result readFirmwareList (const juce::MemoryBlock& document, int productCode, juce::ValueTree& firmwares);

/** The outcome of an image download. The image travels in memory, never through a file: the
    bytes checked here are the bytes that will be written to the keyboard. */
struct FirmwareDownload
{
    juce::Result result = juce::Result::fail (catalogueTexts::downloadFailed);
    /** The image, when the download succeeded; empty otherwise. */
    juce::MemoryBlock image;
    /** The download ended because its TransferCancel was set: nobody waits for a word on it. */
    bool cancelled = false;

    bool succeeded() const { return result.wasOk(); }
};

/** Downloads the image at `address` into memory, within `limits` (cancel: as fetchFirmwareList).

    The image will run on the controller, so a download counts only when the server answered
    with a 2xx status, the image has a size the transfer accepts, and, when a checksum is
    given, its SHA-256 equals that hex text (letter case and surrounding blanks ignored). A
    body longer than the largest image is refused as soon as it says so or runs past it. A
    checksum that differs fails with catalogueTexts::checksumMismatch, anything else with
    catalogueTexts::downloadFailed.
*/
FirmwareDownload downloadFirmwareImage (const juce::URL& address,
                                        const std::optional<juce::String>& expectedSha256 = std::nullopt,
                                        const TransferLimits& limits = CatalogueLimits().image,
                                        TransferCancel* cancel = nullptr);

/** Downloads a catalogue entry: its address by the download address rule, checked against its
    "sha256" attribute when the entry carries one. An entry that names no file (see
    entryNamesFirmwareFile) fails at once: its address would be the server's root page. */
FirmwareDownload downloadFirmwareImage (const juce::ValueTree& entry,
                                        const TransferLimits& limits = CatalogueLimits().image,
                                        TransferCancel* cancel = nullptr);

/** The SHA-256 an entry asks for, or nothing when it carries no "sha256" attribute. A blank
    attribute still asks for a checksum, one that no image has. */
std::optional<juce::String> expectedImageSha256 (const juce::ValueTree& entry);

/** The checks a downloaded image has to pass before it may be loaded (size and checksum), with
    the failure text of the first one it fails. */
juce::Result checkFirmwareImage (const juce::MemoryBlock& image, const std::optional<juce::String>& expectedSha256);

/** Whether checkFirmwareImage passes. */
bool isAcceptableFirmwareImage (const juce::MemoryBlock& image, const std::optional<juce::String>& expectedSha256);

} // namespace orlo
