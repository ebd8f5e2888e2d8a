#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo
{

/**
    Asks which model a keyboard waiting in firmware-upgrade mode is: its ports do not say. The
    last known model is preselected; with none known the user must pick one before "OK" counts,
    since another model's firmware must never be written into it.
*/
class ModelSelectComponent : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit ModelSelectComponent (int lastKnownProductCode);
    ~ModelSelectComponent() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** The chosen model's product code; 0 while none is chosen. */
    int getSelectedProductCode() const;

    juce::ComboBox& getModelBox() { return modelBox; }
    juce::Button& getOkButton() { return okButton; }
    juce::Button& getCancelButton() { return cancelButton; }

private:
    juce::Array<int> productCodes; // in the order of the box's items
    juce::Label question;
    juce::ComboBox modelBox;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModelSelectComponent)
};

} // namespace orlo
