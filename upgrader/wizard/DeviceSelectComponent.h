#pragma once

#include "upgrader/core/ProductTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo
{

/** Asks which MIDI input belongs to the controller; the wizard shows it in a modal dialog. */
class DeviceSelectComponent : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    /**
        Lists the MIDI inputs present now; ports that appear later are not added. When the MIDI
        system itself is missing, says so above the (empty) list.
    */
    DeviceSelectComponent();
    ~DeviceSelectComponent() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    juce::String getSelectedName() const { return selectedName; }
    Product getSelectedProduct() const;

    juce::ComboBox& getDeviceBox() { return deviceBox; }
    juce::Label& getSystemNotice() { return systemNotice; }
    juce::Button& getOkButton() { return okButton; }
    juce::Button& getCancelButton() { return cancelButton; }

private:
    juce::String selectedName;
    juce::Label systemNotice;
    juce::ComboBox deviceBox;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};

} // namespace orlo
