#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Lets the user pick the controller's MIDI port, shown by the editor panel as the content of a
    modal dialog. The list is read once, when the chooser is built.
*/
class DeviceSelectComponent : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    /** Reads the controller ports, and whether there is a MIDI system at all, from the process-wide port layer. */
    DeviceSelectComponent();

    /**
        Offers these port names (already filtered by the caller). A non-empty notice (a missing
        MIDI system) is shown above the list, so that an empty list is not taken for "no keyboard".
    */
    explicit DeviceSelectComponent (const juce::StringArray& controllerPorts, const juce::String& systemNotice = {});

    ~DeviceSelectComponent() override;

    /** The name the user confirmed with "Connect"; until then the program-wide selected name. */
    const juce::String& getChosenName() const noexcept { return chosenName; }

    juce::ComboBox& getPortList() noexcept { return portList; }
    juce::Label& getSystemNotice() noexcept { return systemNotice; }
    juce::Button& getConnectButton() noexcept { return connectButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override {}

private:
    void confirm();
    void cancel();

    juce::String chosenName;
    juce::Label systemNotice;
    juce::ComboBox portList;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton connectButton { "Connect" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};
