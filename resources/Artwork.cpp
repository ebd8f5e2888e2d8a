#include "resources/Artwork.h"

#if ORDO_HAS_ARTWORK
#include "OrdoArtwork.h"
#endif

namespace ordo::artwork
{
juce::Image get (const juce::String& fileName)
{
#if ORDO_HAS_ARTWORK
    // Looked up by the original file name, so only the exact picture name is accepted.
    for (int i = 0; i < OrdoArtwork::namedResourceListSize; ++i)
    {
        const char* resourceName = OrdoArtwork::namedResourceList[i];
        if (fileName != OrdoArtwork::getNamedResourceOriginalFilename (resourceName))
            continue;

        int size = 0;
        if (const auto* data = OrdoArtwork::getNamedResource (resourceName, size))
            return juce::ImageCache::getFromMemory (data, size);
    }
#else
    juce::ignoreUnused (fileName);
#endif
    return {};
}
} // namespace ordo::artwork
