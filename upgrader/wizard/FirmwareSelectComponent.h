#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo
{

/** Asks which firmware of the catalogue list to install; the wizard shows it in a modal dialog. */
class FirmwareSelectComponent : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    /** One item per entry of the list, in list order; the first one preselected. */
    explicit FirmwareSelectComponent (const juce::ValueTree& firmwareList);
    ~FirmwareSelectComponent() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    /** The chosen entry's download address; empty when nothing valid is selected. */
    juce::URL getSelectedUrl() const;

    /** The chosen catalogue entry (it carries the image's expected checksum); invalid when none. */
    juce::ValueTree getSelectedEntry() const;

    juce::ComboBox& getVersionBox() { return versionBox; }
    juce::Button& getOkButton() { return okButton; }
    juce::Button& getCancelButton() { return cancelButton; }

private:
    juce::ComboBox versionBox;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton okButton { "OK" };
    juce::ValueTree firmwares;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareSelectComponent)
};

} // namespace orlo
