#pragma once

#include "midi/MidiPortLayer.h"
#include "upgrader/wizard/WizardLauncher.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class DeviceSelectComponent;

/**
    The dialogs the editor panel opens. The panel takes them through its constructor so its logic
    runs without a display; ModalEditorDialogs is the real, on-screen behaviour (modal windows,
    opened without a modal loop).
*/
class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;

    /** An asynchronous warning box with this title and message. */
    virtual void showWarning (const juce::String& title, const juce::String& message) = 0;

    // None of these waits: the answer comes on the message thread once the user has given it.

    /** The mapping file to load; an invalid file when the user cancels. */
    virtual void chooseMappingToLoad (std::function<void (const juce::File&)> chosen) = 0;

    /** The file to save the mapping to; an invalid file when the user cancels. */
    virtual void chooseMappingToSave (std::function<void (const juce::File&)> chosen) = 0;

    /**
        Shows the chooser (not owned: it must live until `done`) in a modal dialog centred around
        the panel; `done` gets the dialog's result.
    */
    virtual void showDeviceChooser (DeviceSelectComponent& chooser, juce::Component& centreAround,
                                    std::function<void (int result)> done) = 0;

    /** Opens the About box without blocking. */
    virtual void openAboutBox (juce::Component& centreAround) = 0;

    /** Offers to finish an upgrade without blocking; the answer (true: accepted) comes on the message thread. */
    virtual void offerRecovery (std::function<void (bool accepted)> answer) = 0;

    /**
        The upgrade wizard, after its warning box, centred around the panel. Returns at once;
        `closed` runs on the message thread once the wizard has gone (or the warning was declined).
    */
    virtual void openUpgradeWizard (int productCode, juce::Component& centreAround, std::function<void()> closed) = 0;

    /** The upgrade wizard for a keyboard waiting in firmware-upgrade mode, as openUpgradeWizard opens it. */
    virtual void openRecoveryWizard (int lastKnownProductCode, juce::Component& centreAround,
                                     std::function<void()> closed) = 0;

    /** Runs the action at once when no upgrade step runs, else once the running step has ended. */
    virtual void whenNoUpgradeStepRuns (std::function<void()> action) = 0;
};

class ModalEditorDialogs : public EditorDialogs
{
public:
    /** The About box belongs to the application: whoever builds the panel says how to open it. */
    using AboutBoxOpener = std::function<void (juce::Component& centreAround)>;

    /** The upgrade wizards reach MIDI through these ports. */
    ModalEditorDialogs (ordo::midi::MidiPortLayer& ports, AboutBoxOpener aboutBoxOpener);

    void showWarning (const juce::String& title, const juce::String& message) override;
    void chooseMappingToLoad (std::function<void (const juce::File&)> chosen) override;
    void chooseMappingToSave (std::function<void (const juce::File&)> chosen) override;
    void showDeviceChooser (DeviceSelectComponent& chooser, juce::Component& centreAround,
                            std::function<void (int result)> done) override;
    void openAboutBox (juce::Component& centreAround) override;
    void offerRecovery (std::function<void (bool accepted)> answer) override;
    void openUpgradeWizard (int productCode, juce::Component& centreAround, std::function<void()> closed) override;
    void openRecoveryWizard (int lastKnownProductCode, juce::Component& centreAround,
                             std::function<void()> closed) override;
    void whenNoUpgradeStepRuns (std::function<void()> action) override;

private:
    void chooseMappingFile (const juce::String& title, int flags, std::function<void (const juce::File&)> chosen);

    AboutBoxOpener openAbout;
    orlo::WizardLauncher wizards;
    /** The file chooser lives until it has answered. */
    std::unique_ptr<juce::FileChooser> fileChooser;
};
