/*
 * Fetches a product's firmware list and downloads its images, turning each bounded GET into a
 * result with a text for the user. A list fetch probes the document, reads it, then parses and
 * filters it into the caller's tree. An entry of that tree can then be downloaded: its address and
 * optional checksum come from its attributes, and the bytes are handed over only after the size
 * and checksum checks. Nothing is kept here between calls.
 */
#include "upgrader/catalogue/FirmwareCatalogueClient.h"

#include "text/OutsideXml.h"
#include "upgrader/catalogue/BoundedRequest.h"
#include "upgrader/catalogue/CatalogueIdentifiers.h"
#include "upgrader/catalogue/FirmwareServer.h"
#include "upgrader/core/FirmwareImage.h"
#include "upgrader/core/ProductTable.h"

#include <juce_cryptography/juce_cryptography.h>

namespace orlo
{

namespace
{
    // The probe waits no longer for its answer than the server has always been given.
    constexpr int probeAnswerMs = 3500;

    // The pid text is compared as a number, so "012" matches product 12.
    void keepOnlyEntriesFor (int productCode, juce::ValueTree& list)
    {
        // Entries are collected first and removed afterwards, because removing a child during the
        // loop would shift the ones still to be visited.
        juce::Array<juce::ValueTree> others;
        for (const auto& entry : list)
            if (entry.getProperty (catalogueIds::pid).toString().getIntValue() != productCode)
                others.add (entry);

        for (auto& entry : others)
            list.removeChild (entry, nullptr);
    }
} // namespace

juce::Result fetchFirmwareList (int productCode, juce::ValueTree& firmwares, const CatalogueLimits& limits,
                                TransferCancel* cancel)
{
    // Refused before the server is chosen or asked, so the caller's tree stays untouched.
    if (productCode < 0 || productCode == unknownProductCode)
        return juce::Result::fail (catalogueTexts::unknownProduct);

    const auto root = firmwareServerRoot();
    if (! root.isUsable())
        return juce::Result::fail (catalogueTexts::serverUnavailable);

    const juce::URL document (root.address + catalogueDocumentFor (productCode));

    // Only the copy's first wait is shortened, and never lengthened: 10000 ms becomes 3500, while
    // a caller's 2000 stays 2000. The read below uses the full limits again.
    auto probeLimits = limits.document;
    probeLimits.connectMs = juce::jmin (probeLimits.connectMs, probeAnswerMs);
    // The zero size limit has no effect here: without a body to read, boundedGet returns before it
    // compares sizes.
    const auto probe = boundedGet (document, probeLimits, 0, false, cancel);
    // Tested before wasReceived(), which is false for a cancelled request too and would report the
    // server as unavailable.
    if (probe.outcome == BoundedReply::Outcome::cancelled)
        return juce::Result::fail (catalogueTexts::cancelled);
    if (! probe.wasReceived())
        return juce::Result::fail (catalogueTexts::serverUnavailable);

    // A document longer than any catalogue is refused as it arrives (text/OutsideXml.h).
    const auto read =
        boundedGet (document, limits.document, (juce::int64) ordo::text::xmlLimits::maxBytes, true, cancel);
    if (read.outcome == BoundedReply::Outcome::cancelled)
        return juce::Result::fail (catalogueTexts::cancelled);
    if (! read.wasReceived())
        return juce::Result::fail (catalogueTexts::connectionError);

    return readFirmwareList (read.body, productCode, firmwares);
}

juce::Result readFirmwareList (const juce::MemoryBlock& document, int productCode, juce::ValueTree& firmwares)
{
    // A server's document may hold anything: it is read by the parser for outside XML, which
    // also refuses one longer than any catalogue.
    auto xml = ordo::text::parseOutsideXml (document);
    if (xml == nullptr)
        return juce::Result::fail (catalogueTexts::connectionError);

    // Entries carry their data in attributes; their text content means nothing to the list.
    auto list = ordo::text::treeFromOutsideXml (*xml);

    if (! firmwares.isValid())
        return juce::Result::fail (catalogueTexts::unreadableResponse);

    // Assignment points the caller's handle at the new root; other handles to the old tree still
    // see the old list. From here on a failure no longer restores the earlier list.
    firmwares = list;
    keepOnlyEntriesFor (productCode, firmwares);

    if (firmwares.getNumChildren() == 0)
        return juce::Result::fail (catalogueTexts::noMatches);

    return juce::Result::ok();
}

std::optional<juce::String> expectedImageSha256 (const juce::ValueTree& entry)
{
    if (! entry.hasProperty (catalogueIds::sha256))
        return std::nullopt;
    return entry.getProperty (catalogueIds::sha256).toString();
}

juce::Result checkFirmwareImage (const juce::MemoryBlock& image, const std::optional<juce::String>& expectedSha256)
{
    // The size comes first, so an image of the wrong size is reported as a failed download even
    // when its checksum differs too.
    if (! isTransferableImageSize ((juce::int64) image.getSize()))
        return juce::Result::fail (catalogueTexts::downloadFailed);

    if (! expectedSha256.has_value())
        return juce::Result::ok();

    // An empty text is a mismatch, not a missing checksum: only nullopt skips the comparison.
    const auto expected = expectedSha256->trim();
    if (expected.isEmpty() || ! juce::SHA256 (image).toHexString().equalsIgnoreCase (expected))
        return juce::Result::fail (catalogueTexts::checksumMismatch);
    return juce::Result::ok();
}

bool isAcceptableFirmwareImage (const juce::MemoryBlock& image, const std::optional<juce::String>& expectedSha256)
{
    return checkFirmwareImage (image, expectedSha256).wasOk();
}

FirmwareDownload downloadFirmwareImage (const juce::URL& address, const std::optional<juce::String>& expectedSha256,
                                        const TransferLimits& limits, TransferCancel* cancel)
{
    // Starts out as a failure with the downloadFailed text, which the early return below relies
    // on.
    FirmwareDownload download;
    // The first byte past the largest image shows it is none: no more is read.
    auto reply = boundedGet (address, limits, (juce::int64) bootloader::largestImageSize, true, cancel);
    if (reply.outcome == BoundedReply::Outcome::cancelled)
    {
        download.cancelled = true;
        download.result = juce::Result::fail (catalogueTexts::cancelled);
        return download;
    }
    if (! reply.wasReceived())
        return download;

    download.result = checkFirmwareImage (reply.body, expectedSha256);
    // The body is moved only once it has passed, so a failed check leaves the image empty.
    if (download.succeeded())
        download.image = std::move (reply.body);
    return download;
}

FirmwareDownload downloadFirmwareImage (const juce::ValueTree& entry, const TransferLimits& limits,
                                        TransferCancel* cancel)
{
    // The default result already carries the downloadFailed text, and no request is made.
    if (! entryNamesFirmwareFile (entry))
        return {};
    return downloadFirmwareImage (juce::URL (firmwareDownloadAddress (entry)), expectedImageSha256 (entry), limits,
                                  cancel);
}

} // namespace orlo
