#include "app/EditorTypeface.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace ordo
{

// Before it draws the first text, JUCE chooses its default typeface by opening every font file
// in the system's font folders: on a desktop with many fonts that is most of the editor's
// start-up. DejaVu Sans (a dependency of the package) is the typeface JUCE prefers among the
// fonts of its own folder, so searching that folder alone gives the editor the same typeface
// after reading a handful of files.
void limitFontSearchToEditorTypeface()
{
#if defined(__linux__)
    if (std::getenv ("JUCE_FONT_PATH") != nullptr)
        return;

    for (const std::string folder :
         { "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu-sans-fonts", "/usr/share/fonts/dejavu" })
    {
        if (::access ((folder + "/DejaVuSans.ttf").c_str(), R_OK) == 0)
        {
            ::setenv ("JUCE_FONT_PATH", folder.c_str(), 0);
            return;
        }
    }
#endif
}

} // namespace ordo
