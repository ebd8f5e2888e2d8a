// Draws the editor's embedded pictures. Run it with the resources folder as its only argument;
// it rewrites every picture there, byte for byte the same on every run.

#include "tools/artwork/KeyboardArt.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/LogoArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ordo-artwork <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    struct Keyboard
    {
        const char* name;
        int keys;
    };
    const Keyboard keyboards[] = {
        { "kbd3.png", 25 }, { "kbd4.png", 37 }, { "kbd5.png", 49 }, { "kbd6.png", 61 }, { "kbd8.png", 88 }
    };

    bool ok = true;
    for (const auto& k : keyboards)
        ok = writePng (ordo::artwork::drawKeyboard (ordo::artwork::keyRangeForKeyCount (k.keys)),
                       folder.getChildFile (k.name)) &&
             ok;

    ok = writePng (ordo::artwork::drawKnobUpperHalf(), folder.getChildFile ("knoNor.png")) && ok;
    ok = writePng (ordo::artwork::drawKnobLowerHalf(), folder.getChildFile ("monNor.png")) && ok;
    ok = writePng (ordo::artwork::drawMakerLogo(), folder.getChildFile ("OrloLogo.png")) && ok;
    ok = writePng (ordo::artwork::drawProductLogo(), folder.getChildFile ("prod.png")) && ok;
    return ok ? 0 : 1;
}
