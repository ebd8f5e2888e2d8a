#include "app/EditorTypeface.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#if defined(__linux__)
TEST (EditorTypeface, TheFontSearchIsTheTypefacesFolderUnlessTheUserChoseFolders)
{
    ::unsetenv ("JUCE_FONT_PATH");
    ordo::limitFontSearchToEditorTypeface();
    const char* chosen = std::getenv ("JUCE_FONT_PATH");
    if (::access ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", R_OK) == 0)
    {
        ASSERT_NE (chosen, nullptr);
        EXPECT_STREQ (chosen, "/usr/share/fonts/truetype/dejavu");
    }

    ::setenv ("JUCE_FONT_PATH", "/home/someone/fonts", 1);
    ordo::limitFontSearchToEditorTypeface();
    EXPECT_STREQ (std::getenv ("JUCE_FONT_PATH"), "/home/someone/fonts");
    ::unsetenv ("JUCE_FONT_PATH");
}
#endif
