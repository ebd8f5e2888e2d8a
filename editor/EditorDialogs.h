#pragma once

#include "midi/MidiPortLayer.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class DeviceSelectComponent;

/**
    The dialogs the editor panel opens. The panel takes them through its constructor so its logic
    runs without a display; ModalEditorDialogs is the real, on-screen behaviour.
*/
class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;

    /** An asynchronous warning box with this title and message. */
    virtual void showWarning (const juce::String& title, const juce::String& message) = 0;

    /** The mapping file to load; an invalid file when the user cancels. */
    virtual juce::File chooseMappingToLoad() = 0;

    /** The file to save the mapping to; an invalid file when the user cancels. */
    virtual juce::File chooseMappingToSave() = 0;

    /** Shows the chooser modally (not owned), centred around the panel; the dialog's result. */
    virtual int runDeviceChooser (DeviceSelectComponent& chooser, juce::Component& centreAround) = 0;

    /** Opens the About box without blocking. */
    virtual void openAboutBox (juce::Component& centreAround) = 0;

    /** Offers to finish an upgrade without blocking; the answer (true: accepted) comes on the message thread. */
    virtual void offerRecovery (std::function<void (bool accepted)> answer) = 0;

    /** The upgrade wizard for a keyboard waiting in firmware-upgrade mode, modal, centred around the panel. */
    virtual void runRecoveryWizard (int lastKnownProductCode, juce::Component& centreAround) = 0;
};

class ModalEditorDialogs : public EditorDialogs
{
public:
    /** The About box belongs to the application: whoever builds the panel says how to open it. */
    using AboutBoxOpener = std::function<void (juce::Component& centreAround)>;

    /** The recovery wizard reaches MIDI through these ports. */
    ModalEditorDialogs (ordo::midi::MidiPortLayer& ports, AboutBoxOpener aboutBoxOpener);

    void showWarning (const juce::String& title, const juce::String& message) override;
    juce::File chooseMappingToLoad() override;
    juce::File chooseMappingToSave() override;
    int runDeviceChooser (DeviceSelectComponent& chooser, juce::Component& centreAround) override;
    void openAboutBox (juce::Component& centreAround) override;
    void offerRecovery (std::function<void (bool accepted)> answer) override;
    void runRecoveryWizard (int lastKnownProductCode, juce::Component& centreAround) override;

private:
    ordo::midi::MidiPortLayer& ports;
    AboutBoxOpener openAbout;
};
