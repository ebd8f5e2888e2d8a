/*
 * Computes the bounds of the wizard's and the choosers' children from the given size alone,
 * touching no component.
 */
#include "upgrader/wizard/WizardLayout.h"

namespace orlo::wizard
{

WizardLayout layoutWizard (int width)
{
    constexpr int stepPitch = 96;
    constexpr int rowGap = 6;

    WizardLayout layout;
    layout.status = { 0, 10, width, 20 };
    layout.progressBar = { 40, 36, width - 80, 24 };

    const int rowTop = layout.progressBar.getBottom() + 6;
    // Centres the five columns: at width 514 this is 257 - 240 = 17.
    const int x0 = width / 2 - (stepCount * stepPitch) / 2;

    for (int i = 0; i < stepCount; ++i)
    {
        layout.stepTitles[(size_t) i] = { x0 + stepPitch * i, rowTop, 90, 20 };
        layout.stepButtons[(size_t) i] = layout.stepTitles[(size_t) i].translated (0, 26);
    }

    // Text rows: step 1, then the note, then steps 2 to 5.
    int y = layout.stepButtons[0].getBottom() + 18;
    // Each row takes 56 pixels, text plus gap. The first starts at y = 130, so the sixth ends at
    // 460, inside the wizard's height of 464.
    auto placeRow = [&] (juce::Rectangle<int>& caption, juce::Rectangle<int>& text)
    {
        caption = { x0, y, 70, 20 };
        text = { x0 + 76, y, width - caption.getRight() - 20, 50 };
        y = text.getBottom() + rowGap;
    };

    placeRow (layout.stepCaptions[0], layout.stepTexts[0]);
    placeRow (layout.noteCaption, layout.noteText);
    for (size_t i = 1; i < (size_t) stepCount; ++i)
        placeRow (layout.stepCaptions[i], layout.stepTexts[i]);

    return layout;
}

ChooserLayout layoutChooser (int width, int height)
{
    ChooserLayout layout;
    layout.comboBox = { 8, height / 2 - 24, width - 16, 24 };

    // The shift leaves a 10 pixel margin right and below. Cancel is cut off first and so sits
    // outermost: at width 300 it spans x 190 to 290, OK 90 to 190.
    auto strip = juce::Rectangle<int> (0, height - 30, width, 30).translated (-10, -10);
    layout.cancelButton = strip.removeFromRight (100);
    layout.okButton = strip.removeFromRight (100);
    return layout;
}

} // namespace orlo::wizard
