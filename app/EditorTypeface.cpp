#include "app/EditorTypeface.h"

#include "OrdoTypeface.h"

#include <cstdlib>

namespace ordo
{

// Before it draws the first text, JUCE chooses its default typeface by opening every font file
// in the system's font folders. The program brings its own, but the toolkit still lists the
// folders once, the first time it makes any typeface (the built-in one included): a folder that
// does not exist lists nothing.
void skipFontSearch()
{
#if defined(__linux__)
    ::setenv ("JUCE_FONT_PATH", "/nonexistent/vint-ordo-brings-its-own-typeface", 0);
#endif
}

EditorLookAndFeel::EditorLookAndFeel()
    : regular (juce::Typeface::createSystemTypefaceFor (OrdoTypeface::DejaVuSans_ttf,
                                                        (size_t) OrdoTypeface::DejaVuSans_ttfSize))
    , bold (juce::Typeface::createSystemTypefaceFor (OrdoTypeface::DejaVuSansBold_ttf,
                                                     (size_t) OrdoTypeface::DejaVuSansBold_ttfSize))
{
#if JUCE_WINDOWS
    // On Windows the toolkit names a typeface made from a font file after the file's full name
    // ("DejaVu Sans Bold"), with no style, and asks the system for a face of that name at normal
    // weight. Asked for by family and weight instead, the system picks the built-in bold face
    // for bold text, as it would for any installed family.
    builtInRegular = regular;
    builtInBold = bold;
    regular = juce::Typeface::createSystemTypefaceFor (juce::Font ("DejaVu Sans", "Regular", 10.0f));
    bold = juce::Typeface::createSystemTypefaceFor (juce::Font ("DejaVu Sans", "Bold", 10.0f));
#endif
}

juce::Typeface::Ptr EditorLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return font.isBold() || font.getTypefaceStyle().containsIgnoreCase ("Bold") ? bold : regular;
}

} // namespace ordo
