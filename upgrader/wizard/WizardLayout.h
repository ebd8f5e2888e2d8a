#pragma once

#include "upgrader/wizard/WizardSteps.h"

#include <array>
#include <juce_graphics/juce_graphics.h>

namespace orlo::wizard
{

/** Where every child of the wizard goes, for a given width. */
struct WizardLayout
{
    juce::Rectangle<int> status, progressBar;
    std::array<juce::Rectangle<int>, stepCount> stepTitles, stepButtons, stepCaptions, stepTexts;
    juce::Rectangle<int> noteCaption, noteText;
};

WizardLayout layoutWizard (int width);

constexpr int wizardWidth = 514;
constexpr int wizardHeight = 464;

/** The two choosers share one layout: a combo box across the middle, "OK" and "Cancel" bottom right. */
struct ChooserLayout
{
    juce::Rectangle<int> comboBox, okButton, cancelButton;
};

ChooserLayout layoutChooser (int width, int height);

constexpr int chooserWidth = 300;
constexpr int chooserHeight = 200;

} // namespace orlo::wizard
