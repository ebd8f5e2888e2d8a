#include "editor/DeviceSelectComponent.h"

#include "editor/ControllerPorts.h"
#include "midi/MidiPortLayer.h"

DeviceSelectComponent::DeviceSelectComponent()
    : DeviceSelectComponent (listControllerPorts(), ordo::midi::describeUnavailableMidiSystem (ordo::midi::ports()))
{
}

DeviceSelectComponent::DeviceSelectComponent (const juce::StringArray& controllerPorts, const juce::String& noticeText)
    : juce::Component ("DeviceSelectComponent")
{
    chosenName = selectedDeviceName();

    systemNotice.setText (noticeText, juce::dontSendNotification);
    systemNotice.setJustificationType (juce::Justification::centredLeft);
    // Wrapped onto as many lines as it needs rather than squeezed, in the dark red of a problem
    // (the dialog's background is light).
    systemNotice.setMinimumHorizontalScale (1.0f);
    systemNotice.setColour (juce::Label::textColourId, juce::Colour (0xffa01818));
    addChildComponent (systemNotice);
    systemNotice.setVisible (noticeText.isNotEmpty());

    portList.addItemList (controllerPorts, 1);
    if (controllerPorts.isEmpty() && noticeText.isNotEmpty())
    {
        portList.setTextWhenNothingSelected (noticeText);
        portList.setTextWhenNoChoicesAvailable (noticeText);
    }
    if (controllerPorts.size() > 0)
        portList.setSelectedItemIndex (juce::jmax (0, controllerPorts.indexOf (chosenName)),
                                       juce::dontSendNotification);

    addAndMakeVisible (portList);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (connectButton);

    portList.addListener (this);
    cancelButton.addListener (this);
    connectButton.addListener (this);

    setSize (300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent()
{
    portList.removeListener (this);
    cancelButton.removeListener (this);
    connectButton.removeListener (this);
}

void DeviceSelectComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    portList.setBounds (8, h / 2 - 24, w - 16, 24);
    systemNotice.setBounds (8, 8, w - 16, portList.getY() - 16);
    cancelButton.setBounds (w - 110, h - 40, 100, 30);
    connectButton.setBounds (w - 210, h - 40, 100, 30);
}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    if (button == &connectButton)
        confirm();
    else if (button == &cancelButton)
        cancel();
}

void DeviceSelectComponent::confirm()
{
    chosenName = portList.getText();
    selectedDeviceName() = chosenName;

    // With no controller port there is nothing to connect to: the dialog stays open until cancelled.
    if (! matchesControllerPortName (chosenName))
        return;

    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (1);
}

void DeviceSelectComponent::cancel()
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->closeButtonPressed();
}
