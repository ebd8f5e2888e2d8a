#pragma once

#include "editor/CommandButton.h"
#include "editor/CtModeComboBox.h"
#include "editor/DeviceSelectComponent.h"
#include "editor/EditorBoxes.h"
#include "editor/EditorDialogs.h"
#include "editor/MapComboBox.h"
#include "editor/MidiMonitorView.h"
#include "editor/MixerSection.h"
#include "editor/RecoveryOffer.h"
#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/**
    The main editor panel: the surface between two logos, the model and control-mode selectors,
    the four editor boxes of the selected control and the commands. Everything it changes lives
    in the device link (Karvo) it is given, which holds the parameter block; the panel only routes
    the user's actions. It reaches MIDI through the port layer it is given.
*/
class ContentComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         private juce::AsyncUpdater
{
public:
    /** With dialogs of the caller's choosing (tests run the panel without a display); link and ports outlive it. */
    ContentComponent (std::unique_ptr<EditorDialogs> dialogs, Karvo& link, ordo::midi::MidiPortLayer& ports);

    ~ContentComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Takes the product code of the selected port as the model shown, when it is a model of the family. */
    void adoptDetectedProduct();

    MappableButton* getSelectedControl();
    void deselectAllControls();
    void selectControl (MappableButton& control);
    void showControlInEditor (MappableButton& control);

    /** Re-binds the surface to the current map and shows the selected control afresh. */
    void refreshSurface();

    /** Puts the current map back to its mode's defaults (the R key). */
    void resetCurrentMap();

    void openAboutBox();

    /** Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y): the maps a step back or forward, the panel with them. */
    void undoChange();
    void redoChange();

    /** Shows or hides the MIDI monitor (it listens either way). */
    void setMonitorShown (bool shouldShow);

    /** "Firmware Upgrade": the upgrade wizard runs from here, with the current product code. */
    void startFirmwareUpgrade();

    /** Runs the action at once when no step of an upgrade wizard runs, else once the running step has ended. */
    void whenNoUpgradeStepRuns (std::function<void()> action);

    /**
        The ports changed (handed over to the message thread): the detection of the start runs
        again and the model follows a keyboard plugged in, unless the user chose otherwise; a
        keyboard that appears in firmware-upgrade mode brings up the offer to finish its upgrade.
    */
    void portListChanged();

    /** The upgrade wizard for a keyboard waiting in firmware-upgrade mode, with the stored product code. */
    void finishInterruptedUpgrade();

    // The children, for the tests that drive the panel without a display.
    MixerSection& getSurface() noexcept { return surface; }
    MapComboBox& getModelBox() noexcept { return modelBox; }
    CtModeComboBox& getModeBox() noexcept { return modeBox; }
    MapComboBox& getMsgTypeBox() noexcept { return msgTypeBox; }
    MapComboBox& getChannelBox() noexcept { return channelBox; }
    MapComboBox& getMessageBox() noexcept { return messageBox; }
    MapComboBox& getSustainBox() noexcept { return sustainBox; }
    juce::Label& getMsgTypeCaption() noexcept { return msgTypeCaption; }
    juce::Label& getMessageCaption() noexcept { return messageCaption; }
    juce::Label& getSustainCaption() noexcept { return sustainCaption; }
    CommandButton& getSendButton() noexcept { return sendButton; }
    CommandButton& getConnectButton() noexcept { return connectButton; }
    CommandButton& getLoadButton() noexcept { return loadButton; }
    CommandButton& getSaveButton() noexcept { return saveButton; }
    CommandButton& getUpgradeButton() noexcept { return upgradeButton; }
    juce::TextButton& getMonitorButton() noexcept { return monitorButton; }
    MidiMonitorView& getMonitor() noexcept { return monitor; }
    juce::Label& getMarksLabel() noexcept { return marksLabel; }

    static constexpr int width = 979;
    static constexpr int height = 473;

private:
    void handleAsyncUpdate() override { portListChanged(); }
    void offerRecoveryIfWaiting();
    void connect();
    void sendData();
    void loadFile();
    void saveFile();
    void applyEdit (MapComboBox& box);
    DeviceSelectComponent::ChosenPort chosenPort();
    /** After every action on the maps: it becomes a step of undo, and the marks show where the panel stands. */
    void changeDone();
    void showMarks();
    void listenToKeyboard();
    void selectControlById (int controlId);
    void showView (const ControlEditorView& view);
    ControlEditorView viewFor (MappableButton& control) const;
    void showModel (int productCode);
    juce::Rectangle<int> makerLogoArea() const;

    std::unique_ptr<EditorDialogs> dialogs;
    Karvo& link;
    ordo::midi::MidiPortLayer& ports;

    juce::Point<float> mousePosition;
    juce::Image makerLogo, productLogo;
    juce::Label msgTypeCaption, channelCaption, messageCaption, sustainCaption, modeCaption;
    MapComboBox modelBox;
    MapComboBox msgTypeBox, channelBox, messageBox, sustainBox;
    CtModeComboBox modeBox;
    CommandButton saveButton, loadButton, sendButton, upgradeButton, connectButton;
    MixerSection surface;
    juce::Label marksLabel;
    juce::TextButton monitorButton { "MIDI Monitor" };
    MidiMonitorView monitor { ports, link };
    bool logoHovered = false;
    bool deviceChosenWithConnect = false; // "Connect" confirmed a port: it is not replaced when ports change
    bool modelChosenByUser = false;       // the model box was set by hand: ports plugged in do not change it
    void deviceChooserEnded (int result, const juce::String& chosenName);
    /** Clears upgradeWizardOpen once the wizard has gone. */
    std::function<void()> wizardClosed();
    bool upgradeWizardOpen = false; // ports come and go under an upgrade: that is no cause for an offer
    bool recoveryOfferShowing = false;
    RecoveryOfferState recoveryOfferState;
    std::unique_ptr<juce::TooltipWindow> tooltips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};
