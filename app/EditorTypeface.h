#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ordo
{

/**
    The typeface is built into the program, so the toolkit needs no font of the system's at all:
    this points its font search at a folder that holds none, so the first text drawn costs no
    reading of font files. Before the toolkit starts; leaves a user's own JUCE_FONT_PATH alone.
*/
void skipFontSearch();

/**
    The look of every window of the program: the toolkit's own, with all text in the typeface
    built into the program (DejaVu Sans, bold where the text asks for bold).
*/
class EditorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    EditorLookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    juce::Typeface::Ptr regular, bold;
#if JUCE_WINDOWS
    // The faces made from the built-in files: while they live, Windows knows the files' fonts
    // in this process.
    juce::Typeface::Ptr builtInRegular, builtInBold;
#endif
};

} // namespace ordo
