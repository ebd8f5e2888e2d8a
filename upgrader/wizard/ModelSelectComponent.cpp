/*
 * Lists the built-in products that have a model index and translates the picked row back into a
 * product code. The box and productCodes are filled together in the constructor and stay parallel,
 * so a row's index is valid in both. Code 0 stands for no choice and holds back "OK", both in the
 * button's enabled state and in the click handler.
 */
#include "upgrader/wizard/ModelSelectComponent.h"

#include "upgrader/core/ControllerFamily.h"
#include "upgrader/core/ProductTable.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/WizardDialogWindow.h"
#include "upgrader/wizard/WizardLayout.h"

namespace orlo
{

ModelSelectComponent::ModelSelectComponent (int lastKnownProductCode)
{
    for (const auto& row : builtInProducts())
    {
        // A product without a model index gets neither a row nor a code, which keeps the two lists
        // in step.
        if (modelIndexOf (row.code) < 0)
            continue;
        productCodes.add (row.code);
        // The size after the add serves as the item id: 1 for the first row, 2 for the second, and
        // never the 0 a ComboBox reserves.
        modelBox.addItem (juce::String::fromUTF8 (row.displayName), productCodes.size());
    }
    // An unknown code gives index -1, which selects nothing. With codes 10, 20 and 30, a last
    // known 20 selects row 1, while 99 leaves the box on its placeholder text.
    modelBox.setSelectedItemIndex (productCodes.indexOf (lastKnownProductCode), juce::dontSendNotification);
    modelBox.setTextWhenNothingSelected (upgradeTexts::recoveryNoModelText);

    question.setText (upgradeTexts::recoveryModelQuestion, juce::dontSendNotification);
    question.setColour (juce::Label::textColourId, juce::Colours::black);
    question.setJustificationType (juce::Justification::bottomLeft);

    addAndMakeVisible (question);
    addAndMakeVisible (modelBox);
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);

    // Set by hand, since the preselection above sends no notification that would reach
    // comboBoxChanged().
    okButton.setEnabled (getSelectedProductCode() != 0);
    okButton.addListener (this);
    cancelButton.addListener (this);
    modelBox.addListener (this);

    setSize (wizard::chooserWidth, wizard::chooserHeight);
}

ModelSelectComponent::~ModelSelectComponent()
{
    modelBox.removeListener (this);
    cancelButton.removeListener (this);
    okButton.removeListener (this);
}

int ModelSelectComponent::getSelectedProductCode() const
{
    // The index is -1 while nothing is selected; the range check turns that into 0.
    const auto index = modelBox.getSelectedItemIndex();
    return juce::isPositiveAndBelow (index, productCodes.size()) ? productCodes[index] : 0;
}

void ModelSelectComponent::resized()
{
    const auto layout = wizard::layoutChooser (getWidth(), getHeight());
    // The question starts 48 pixels above the list and is 44 high, which leaves a gap of 4.
    question.setBounds (layout.comboBox.withY (layout.comboBox.getY() - 48).withHeight (44));
    modelBox.setBounds (layout.comboBox);
    okButton.setBounds (layout.okButton);
    cancelButton.setBounds (layout.cancelButton);
}

void ModelSelectComponent::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
        cancelChooserDialog (*this, 0);
    else if (button == &okButton && getSelectedProductCode() != 0)
        confirmChooserDialog (*this);
}

void ModelSelectComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &modelBox)
        okButton.setEnabled (getSelectedProductCode() != 0);
}

} // namespace orlo
