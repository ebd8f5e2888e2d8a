/*
 * Holds a firmware image in memory, filled from a file or from given bytes through the same
 * setter, and offers size and file name checks that loading itself does not apply.
 */
#include "upgrader/core/FirmwareImage.h"

#include "upgrader/core/BootloaderProtocol.h"

namespace orlo
{

void FirmwareImage::load (const juce::File& newFile)
{
    size = 0;
    // Emptied first because setSize clears only the bytes it adds: shrinking a larger block would
    // leave an old byte after the new image.
    data.reset();
    file = newFile;

    juce::MemoryBlock bytes;
    juce::FileInputStream stream (file);
    if (stream.openedOk())
        stream.readIntoMemoryBlock (bytes, bootloader::imageSizeLimit);

    setBytes (bytes);
}

FirmwareImage FirmwareImage::fromBytes (const juce::MemoryBlock& bytes)
{
    FirmwareImage image;
    image.setBytes (bytes);
    return image;
}

void FirmwareImage::setBytes (const juce::MemoryBlock& bytes)
{
    size = (uint32_t) bytes.getSize();
    data.setSize (size + 1, true);
    if (size > 0)
        data.copyFrom (bytes.getData(), 0, size);
}

bool isTransferableImageSize (juce::int64 size)
{
    return size >= bootloader::smallestImageSize && size < bootloader::imageSizeLimit;
}

bool firmwareFileNameSuitsProduct (const juce::File& file, int productCode, const ProductTable& table)
{
    return firmwareFileMatchesProduct (file.getFileNameWithoutExtension().toLowerCase().trim(), productCode, table);
}

} // namespace orlo
