// Draws the editor's embedded pictures into the resources folder and the application icon, in
// each of the desktop's sizes, into the icons folder (ordo-artwork resources packaging/icons).
// Each picture of the surface comes twice: "name.png" for ordinary displays and "name@2x.png",
// twice as many pixels each way, for displays scaled to twice the size. The resources folder also
// gets the icon the windows show ("windowIcon.png"). Every picture is rewritten byte for byte the
// same on every run.

#include "tools/artwork/IconArt.h"
#include "tools/artwork/KeyboardArt.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/LogoArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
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
    if (argc != 3)
    {
        std::cerr << "usage: ordo-artwork <resources folder> <icons folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    const auto iconFolder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[2]));
    for (const auto& f : { folder, iconFolder })
    {
        if (! f.createDirectory())
        {
            std::cerr << "cannot create " << f.getFullPathName() << "\n";
            return 1;
        }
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
    // Writes "name.png" at 1 pixel per unit and "name@2x.png" at 2.
    auto writeBothScales = [&] (const juce::String& name, const std::function<juce::Image (float)>& draw)
    {
        ok = writePng (draw (1.0f), folder.getChildFile (name + ".png")) && ok;
        ok = writePng (draw (2.0f), folder.getChildFile (name + "@2x.png")) && ok;
    };

    for (const auto& k : keyboards)
        writeBothScales (juce::String (k.name).upToLastOccurrenceOf (".png", false, false), [&k] (float scale)
                         { return ordo::artwork::drawKeyboard (ordo::artwork::keyRangeForKeyCount (k.keys), scale); });

    writeBothScales ("knoNor", [] (float scale) { return ordo::artwork::drawKnobUpperHalf (scale); });
    writeBothScales ("monNor", [] (float scale) { return ordo::artwork::drawKnobLowerHalf (scale); });
    writeBothScales ("prod", [] (float scale) { return ordo::artwork::drawProductLogo (scale); });
    ok = writePng (ordo::artwork::drawMakerLogo(), folder.getChildFile ("OrloLogo.png")) && ok;
    ok = writePng (ordo::artwork::drawApplicationIcon (ordo::artwork::windowIconSize),
                   folder.getChildFile ("windowIcon.png")) &&
         ok;

    // Named by size only: the install gives them the application's id as their name.
    for (const int size : ordo::artwork::iconSizes)
        ok = writePng (ordo::artwork::drawApplicationIcon (size),
                       iconFolder.getChildFile (juce::String (size) + "x" + juce::String (size) + ".png")) &&
             ok;
    return ok ? 0 : 1;
}
