/*
 * Offers the MIDI ports in a list, keeps the chosen name and lets the two buttons end the dialog
 * around it. Picking an entry and confirming can both write selectedName, which getSelectedName()
 * hands out. The buttons close nothing themselves: they go through the helpers that look up the
 * enclosing DialogWindow.
 */
#include "upgrader/wizard/MidiPortChooser.h"

#include "upgrader/wizard/WizardDialogWindow.h"
#include "upgrader/wizard/WizardLayout.h"

namespace orlo
{

MidiPortChooser::MidiPortChooser (const juce::StringArray& portNames, const juce::String& noticeText,
                                  Settings settingsToUse)
    : settings (std::move (settingsToUse))
    , confirmButton (settings.confirmText)
{
    systemNotice.setText (noticeText, juce::dontSendNotification);
    systemNotice.setJustificationType (juce::Justification::centredLeft);
    // Wrapped onto as many lines as it needs rather than squeezed, in the dark red of a problem
    // (the dialog's background is light).
    systemNotice.setMinimumHorizontalScale (1.0f);
    systemNotice.setColour (juce::Label::textColourId, juce::Colour (0xffa01818));
    addChildComponent (systemNotice);
    systemNotice.setVisible (noticeText.isNotEmpty());

    // Item ids start at 1 because a ComboBox reserves id 0 for "nothing selected".
    portList.addItemList (portNames, 1);
    if (portNames.isEmpty() && noticeText.isNotEmpty())
    {
        portList.setTextWhenNothingSelected (noticeText);
        portList.setTextWhenNoChoicesAvailable (noticeText);
    }
    // indexOf gives -1 for a name that is not listed, and jmax turns that into the first entry:
    // with ports A and B, preselecting B selects index 1, preselecting C selects index 0.
    if (! portNames.isEmpty())
        portList.setSelectedItemIndex (juce::jmax (0, portNames.indexOf (settings.preselect)),
                                       juce::dontSendNotification);
    // With nameFollowsSelection off, this name may differ from the entry shown, or not be listed
    // at all, until confirm() replaces it.
    selectedName = settings.nameFollowsSelection ? portList.getText() : settings.preselect;

    addAndMakeVisible (portList);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);

    portList.addListener (this);
    cancelButton.addListener (this);
    confirmButton.addListener (this);

    setSize (wizard::chooserWidth, wizard::chooserHeight);
}

MidiPortChooser::~MidiPortChooser()
{
    portList.removeListener (this);
    cancelButton.removeListener (this);
    confirmButton.removeListener (this);
}

void MidiPortChooser::resized()
{
    const auto layout = wizard::layoutChooser (getWidth(), getHeight());
    portList.setBounds (layout.comboBox);
    // The notice keeps 8 pixels free above and below itself: for a list at y = 60 it is 44 high
    // and ends at 52.
    systemNotice.setBounds (layout.comboBox.getX(), 8, layout.comboBox.getWidth(), layout.comboBox.getY() - 16);
    confirmButton.setBounds (layout.okButton);
    cancelButton.setBounds (layout.cancelButton);
}

void MidiPortChooser::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
        confirm();
    else if (button == &cancelButton)
        cancelChooserDialog (*this, settings.cancelPauseMs);
}

void MidiPortChooser::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &portList && settings.nameFollowsSelection)
        selectedName = portList.getText();
}

void MidiPortChooser::confirm()
{
    // Read from the list again: with nameFollowsSelection off, comboBoxChanged() has stored
    // nothing.
    selectedName = portList.getText();
    if (settings.onConfirm)
        settings.onConfirm (selectedName);

    // Asked only after onConfirm has run, so the test can depend on what that call did. A refusal
    // leaves the dialog open for another choice.
    if (! settings.mayEndWith || settings.mayEndWith (selectedName))
        confirmChooserDialog (*this);
}

} // namespace orlo
