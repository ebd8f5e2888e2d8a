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

    const auto names = listMidiPortNames (false);
    deviceBox.addItemList (names, 1);
    if (names.isEmpty())
    {
        // Say why there is nothing to choose when the MIDI system itself is missing.
        const auto problem = ordo::midi::ports().checkAvailable().getErrorMessage();
        if (problem.isNotEmpty())
        {
            deviceBox.setTextWhenNothingSelected (problem);
            deviceBox.setTextWhenNoChoicesAvailable (problem);
        }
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
