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

juce::String nameForScale (const juce::String& fileName, double displayScale)
{
    // A scale of 1.25 or 1.5 also takes the larger picture: shrinking it loses less than blowing
    // up the small one.
    if (displayScale <= 1.0 + 1.0e-3 || ! fileName.endsWith (".png"))
        return fileName;
    return fileName.dropLastCharacters (4) + "@2x.png";
}

juce::Image get (const juce::String& fileName, double displayScale)
{
    const auto scaledName = nameForScale (fileName, displayScale);
    if (scaledName != fileName)
        if (auto image = get (scaledName); image.isValid())
            return image;
    return get (fileName);
}

double mainDisplayScale()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale;
    return 1.0;
}

juce::Image windowIcon()
{
    return get ("windowIcon.png");
}

void WindowIcon::giveTo (juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr || peer->getNativeHandle() == nativeWindowWithIcon)
        return;
    if (const auto image = windowIcon(); image.isValid())
        peer->setIcon (image);
    nativeWindowWithIcon = peer->getNativeHandle();
}
} // namespace ordo::artwork
