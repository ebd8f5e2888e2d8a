#include "upgrader/catalogue/FirmwareCatalogueClient.h"

#include "text/OutsideXml.h"
#include "upgrader/catalogue/CatalogueIdentifiers.h"
#include "upgrader/catalogue/FirmwareServer.h"
#include "upgrader/core/ProductTable.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>

namespace orlo
{

namespace
{
    constexpr int probeTimeoutMs = 3500;
    constexpr int probeRedirects = 5;
    constexpr int downloadSliceMs = 50;

    bool isSuccessStatus (int status)
    {
        return status >= 200 && status <= 299;
    }

    bool serverAnswers (const juce::URL& document)
    {
        int status = 0;
        auto stream =
            document.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                            .withConnectionTimeoutMs (probeTimeoutMs)
                                            .withNumRedirectsToFollow (probeRedirects)
                                            .withStatusCode (&status));
        return stream != nullptr && isSuccessStatus (status);
    }

    /** The document as the server sent it, read only as far as a document may be long. The
        status is not looked at: the probe has just been answered with success. */
    juce::MemoryBlock readDocument (const juce::URL& document)
    {
        juce::MemoryBlock bytes;
        if (auto stream =
                document.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)))
        {
            juce::MemoryOutputStream out (bytes, false);
            out.writeFromInputStream (*stream, (juce::int64) ordo::text::xmlLimits::maxBytes + 1);
        }
        return bytes;
    }

    void keepOnlyEntriesFor (int productCode, juce::ValueTree& list)
    {
        juce::Array<juce::ValueTree> others;
        for (const auto& entry : list)
            if (entry.getProperty (catalogueIds::pid).toString().getIntValue() != productCode)
                others.add (entry);

        for (auto& entry : others)
            list.removeChild (entry, nullptr);
    }

    void waitWhileRunning (const juce::URL::DownloadTask& task)
    {
        // The wizard downloads on its step thread: this thread may simply sleep.
        while (! task.isFinished())
            juce::Thread::sleep (downloadSliceMs);
    }
} // namespace

juce::Result fetchFirmwareList (int productCode, juce::ValueTree& firmwares)
{
    if (productCode < 0 || productCode == unknownProductCode)
        return juce::Result::fail (catalogueTexts::unknownProduct);

    const auto root = firmwareServerRoot();
    if (! root.isUsable())
        return juce::Result::fail (catalogueTexts::serverUnavailable);

    const juce::URL document (root.address + catalogueDocumentFor (productCode));

    if (! serverAnswers (document))
        return juce::Result::fail (catalogueTexts::serverUnavailable);

    return readFirmwareList (readDocument (document), productCode, firmwares);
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

bool isAcceptableFirmwareImage (const juce::MemoryBlock& image, const std::optional<juce::String>& expectedSha256)
{
    const auto size = (juce::int64) image.getSize();
    if (size < bootloader::smallestImageSize || size >= bootloader::imageSizeLimit)
        return false;

    if (! expectedSha256.has_value())
        return true;

    const auto expected = expectedSha256->trim();
    return expected.isNotEmpty() && juce::SHA256 (image).toHexString().equalsIgnoreCase (expected);
}

FirmwareDownload downloadFirmwareImage (const juce::URL& address, const std::optional<juce::String>& expectedSha256)
{
    FirmwareDownload download;
    download.file = std::make_unique<juce::TemporaryFile>();
    const auto target = download.file->getFile();

    auto source = address; // the toolkit's download call is not const
    auto task = source.downloadToFile (target, juce::URL::DownloadTaskOptions());
    if (task == nullptr)
    {
        target.deleteFile(); // the toolkit may have created it before the connection failed
        return download;
    }

    waitWhileRunning (*task);

    const bool transferred = ! task->hadError() && isSuccessStatus (task->statusCode());
    task.reset();

    juce::MemoryBlock image;
    // Anything larger than the transfer accepts is refused without reading it into memory.
    const bool plausibleSize = target.getSize() < bootloader::imageSizeLimit;

    if (transferred && plausibleSize && target.loadFileAsData (image) &&
        isAcceptableFirmwareImage (image, expectedSha256))
    {
        download.result = juce::Result::ok();
    }
    else
    {
        target.deleteFile();
    }

    return download;
}

FirmwareDownload downloadFirmwareImage (const juce::ValueTree& entry)
{
    if (! entryNamesFirmwareFile (entry))
    {
        FirmwareDownload refused;
        refused.file = std::make_unique<juce::TemporaryFile>(); // a path only: nothing is written
        return refused;
    }
    return downloadFirmwareImage (juce::URL (firmwareDownloadAddress (entry)), expectedImageSha256 (entry));
}

} // namespace orlo
