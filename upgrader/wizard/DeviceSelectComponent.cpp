#include "upgrader/wizard/DeviceSelectComponent.h"

#include "midi/MidiPortLayer.h"
#include "upgrader/core/MidiPortNames.h"
#include "upgrader/wizard/GuardedDialogWindow.h"
#include "upgrader/wizard/WizardLayout.h"

namespace orlo
{

DeviceSelectComponent::DeviceSelectComponent()
{
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (deviceBox);

    const auto notice = ordo::midi::describeUnavailableMidiSystem (ordo::midi::ports());
    systemNotice.setText (notice, juce::dontSendNotification);
    systemNotice.setJustificationType (juce::Justification::centredLeft);
    // Wrapped onto as many lines as it needs rather than squeezed, in the dark red of a problem
    // (the dialog's background is light).
    systemNotice.setMinimumHorizontalScale (1.0f);
    systemNotice.setColour (juce::Label::textColourId, juce::Colour (0xffa01818));
    addChildComponent (systemNotice);
    systemNotice.setVisible (notice.isNotEmpty());

    const auto names = listMidiPortNames (false);
    deviceBox.addItemList (names, 1);
    if (names.isEmpty() && notice.isNotEmpty())
    {
        deviceBox.setTextWhenNothingSelected (notice);
        deviceBox.setTextWhenNoChoicesAvailable (notice);
    }
    deviceBox.setSelectedItemIndex (0, juce::dontSendNotification);
    selectedName = deviceBox.getText();

    okButton.addListener (this);
    cancelButton.addListener (this);
    deviceBox.addListener (this);

    setSize (wizard::chooserWidth, wizard::chooserHeight);
}

DeviceSelectComponent::~DeviceSelectComponent()
{
    deviceBox.removeListener (this);
    cancelButton.removeListener (this);
    okButton.removeListener (this);
}

Product DeviceSelectComponent::getSelectedProduct() const
{
    return productFromPortName (selectedName);
}

void DeviceSelectComponent::resized()
{
    const auto layout = wizard::layoutChooser (getWidth(), getHeight());
    deviceBox.setBounds (layout.comboBox);
    systemNotice.setBounds (layout.comboBox.getX(), 8, layout.comboBox.getWidth(), layout.comboBox.getY() - 16);
    okButton.setBounds (layout.okButton);
    cancelButton.setBounds (layout.cancelButton);
}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
    {
        // The short pause lets a controller that is switching modes settle before the wizard goes on.
        cancelChooserDialog (*this, 300);
    }
    else if (button == &okButton)
    {
        confirmChooserDialog (*this);
    }
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &deviceBox)
        selectedName = deviceBox.getText();
}

} // namespace orlo
