#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo
{

/**
    Asks which MIDI port to use: a list of port names with a confirm button and "Cancel", shown
    as the content of a modal dialog. The editor's device chooser and the wizard's are two
    settings of this one class. When the MIDI system itself is missing, a notice above the list
    (and in the empty list) says so, so that an empty list is not taken for "no keyboard".
*/
class MidiPortChooser : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    struct Settings
    {
        juce::String confirmText = "OK";
        /** The entry selected first when it is listed; otherwise the first entry is. */
        juce::String preselect;
        /** The selected name follows the list's selection; otherwise it is `preselect` until confirmed. */
        bool nameFollowsSelection = true;
        /** How long "Cancel" waits before it closes the dialog. */
        int cancelPauseMs = 0;
        /** Whether a confirmed name ends the dialog; none: every name does. */
        std::function<bool (const juce::String&)> mayEndWith;
        /** Told every confirmed name, also one that does not end the dialog. */
        std::function<void (const juce::String&)> onConfirm;
    };

    /** Offers these names in this order; a non-empty notice says that the MIDI system is missing. */
    MidiPortChooser (const juce::StringArray& portNames, const juce::String& systemNotice, Settings settings);
    ~MidiPortChooser() override;

    const juce::String& getSelectedName() const noexcept { return selectedName; }

    juce::ComboBox& getPortList() noexcept { return portList; }
    juce::Label& getSystemNotice() noexcept { return systemNotice; }
    juce::Button& getConfirmButton() noexcept { return confirmButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    void confirm();

    const Settings settings;
    juce::String selectedName;
    juce::Label systemNotice;
    juce::ComboBox portList;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton confirmButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiPortChooser)
};

} // namespace orlo
