#pragma once

#include "upgrader/core/ProductTable.h"

#include <cstdint>
#include <juce_core/juce_core.h>

namespace orlo
{

/** The bytes to be written into a controller, as read from a file. */
class FirmwareImage
{
public:
    /**
        Replaces the image with the file's bytes. Unreadable files give an empty image. At most
        one byte more than the largest image the transfer accepts is read, so an oversized file
        still loads (as too large, and is refused later) without being read whole.
    */
    void load (const juce::File& file);

    /** An image of these bytes, read from no file: a downloaded image, held as it was checked. */
    static FirmwareImage fromBytes (const juce::MemoryBlock& bytes);

    const juce::File& getFile() const { return file; }
    const uint8_t* getData() const { return static_cast<const uint8_t*> (data.getData()); }
    uint32_t getSize() const { return size; }

private:
    void setBytes (const juce::MemoryBlock& bytes);

    juce::File file;
    juce::MemoryBlock data; // size + 1 bytes: the image, then 0x00
    uint32_t size = 0;
};

/** Whether the transfer takes an image of this many bytes: 512 up to 63487. */
bool isTransferableImageSize (juce::int64 size);

/** Whether a chosen file's name (extension dropped, lower case, trimmed) suits the product. */
bool firmwareFileNameSuitsProduct (const juce::File& file, int productCode,
                                   const ProductTable& table = builtInProducts());

} // namespace orlo
