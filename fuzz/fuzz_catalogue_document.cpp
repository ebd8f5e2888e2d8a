// A catalogue document of any content, as the server's bytes, through the list reader (parsing and
// the product filter), then the download-address rule and the checks on every entry that is left.

#include "FuzzSupport.h"

#include "upgrader/catalogue/FirmwareCatalogueClient.h"
#include "upgrader/catalogue/FirmwareServer.h"

namespace
{
const juce::String root ("https://firmware.example.com/tastrobox/");

/** The product codes that matter to the reader, or any 16-bit one. */
int productCodeFrom (ordo::fuzz::ByteReader& reader)
{
    static const int interesting[] = { 141, 143, 0, -1, 2000, 94, 130 };
    const auto choice = reader.byte();
    if (choice < 200)
        return interesting[choice % (sizeof (interesting) / sizeof (interesting[0]))];
    return reader.int16();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ordo::fuzz::startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ordo::fuzz::ByteReader reader (data, size);
    const auto productCode = productCodeFrom (reader);
    // The bytes as a response arrives, in a block of their own.
    const juce::MemoryBlock response (reader.rest(), reader.restSize());

    juce::ValueTree firmwares ("firmwares");
    const auto result = orlo::readFirmwareList (response, productCode, firmwares);

    ORDO_FUZZ_CHECK (firmwares.isValid());
    ORDO_FUZZ_CHECK (result.wasOk() == (firmwares.getNumChildren() > 0));
    if (result.failed())
    {
        const auto why = result.getErrorMessage();
        ORDO_FUZZ_CHECK (why == orlo::catalogueTexts::connectionError || why == orlo::catalogueTexts::noMatches);
        return 0;
    }

    const juce::MemoryBlock someImage (600, true);
    for (const auto& entry : firmwares)
    {
        ORDO_FUZZ_CHECK (entry.getProperty ("pid").toString().getIntValue() == productCode);

        // What the version chooser shows.
        juce::ignoreUnused (entry.getProperty ("name").toString(), entry.getProperty ("version").toString());

        const auto address = orlo::firmwareDownloadAddress (root, entry);
        ORDO_FUZZ_CHECK (address.startsWith (root));
        if (orlo::entryNamesFirmwareFile (entry))
        {
            ORDO_FUZZ_CHECK (address.length() > root.length());
            juce::ignoreUnused (juce::URL (address).getDomain());
        }
        else
        {
            // Refused before any request: the root page is never taken for an image.
            const auto download = orlo::downloadFirmwareImage (entry);
            ORDO_FUZZ_CHECK (! download.succeeded());
            ORDO_FUZZ_CHECK (download.result.getErrorMessage() == orlo::catalogueTexts::downloadFailed);
        }

        const auto sha256 = orlo::expectedImageSha256 (entry);
        if (sha256.has_value())
            ORDO_FUZZ_CHECK (! orlo::isAcceptableFirmwareImage (someImage, juce::String (sha256->trim() + "0")));
        juce::ignoreUnused (orlo::isAcceptableFirmwareImage (someImage, sha256));
    }
    return 0;
}
