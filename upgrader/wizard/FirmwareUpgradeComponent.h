#pragma once

#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiInputHandler.h"
#include "upgrader/core/ProductTable.h"
#include "upgrader/wizard/WizardDialogs.h"
#include "upgrader/wizard/WizardFirmwareSource.h"
#include "upgrader/wizard/WizardStepThread.h"
#include "upgrader/wizard/WizardSteps.h"

#include <array>
#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>

namespace orlo
{

/** What a wizard opens with, as values: nothing of one wizard outlives it. */
struct WizardSettings
{
    int productCode = unknownProductCode;
    /** Step 4 takes the image from the catalogue server; otherwise from a file. The M key toggles it. */
    bool serverMode = true;
    /** The T key toggles it: "Connect" falls back to the opening product, "Activate" takes any port. */
    bool testMode = false;
    /** Read when the wizard opens (currentWindowsVersionIndex); it decides the transfer's pacing. */
    int windowsVersionIndex = notWindows;
    /** Where "Load File" opens its chooser; the user's home when this is no folder. */
    juce::File firmwareFolder;
};

/**
    The five-step firmware upgrade wizard: Connect, Erase, Activate, Select Version (or Load File)
    and Upgrade. A button's click starts its step on the wizard's step thread; the window keeps
    drawing through the step's pauses, download and transfer, and the step shows what it does
    through calls posted to the message thread. While a step runs, the step buttons do nothing.
*/
class FirmwareUpgradeComponent : public juce::Component, public juce::Button::Listener, public UpgradeOwner
{
public:
    using MidiInputHandler = orlo::MidiInputHandler;

    /** Reaches MIDI through this layer; the dialogs and the firmware source default to the real ones. */
    FirmwareUpgradeComponent (const WizardSettings& settings, ordo::midi::MidiPortLayer& ports,
                              std::unique_ptr<WizardDialogs> dialogs = nullptr,
                              std::unique_ptr<WizardFirmwareSource> firmwareSource = nullptr);
    ~FirmwareUpgradeComponent() override;

    void paint (juce::Graphics&) override {}
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    // Called by the transfer. The setters below may also be called from the step thread: they then
    // reach the window through the message thread, in the order they were made.
    int getProductCode() const override { return productCode; }
    void setUpgradeProgress (int value, int total) override;
    void setStatusText (const juce::String& text) override;

    void setCompletedStep (int step);
    void updateStepButtons();
    void setStepButtonsBusy (bool busy);
    void setTitleStatus (const juce::String& text);

    /** From a click until its step has ended. Message thread only. */
    bool isStepRunning() const { return stepThread.isRunningStep(); }

    /**
        Whether the window may close now: always between steps, never while a step uses the
        keyboard or waits for the user. A request made during one of a step's fixed pauses is
        kept, and the window closes as the step ends; one made while the step waits for the
        firmware server also cuts that wait short. Message thread only.
    */
    bool mayClose();

    /**
        Ends the fetch or download the running step waits for at once, and fails any that the
        step would still start: for the program quitting, which waits for the step's end. The
        step then ends without a word. Message thread only.
    */
    void abandonServerWait();

    /** Told on the message thread whenever a step has ended. */
    std::function<void()> onStepEnded;

    int getCurrentStep() const;
    double getProgress() const { return progress; }
    bool isServerMode() const { return serverMode.load(); }
    bool isTestMode() const { return testMode.load(); }
    const Product& getProduct() const { return product; }
    juce::String getDeviceName() const { return deviceName; }
    juce::String getUpgradePortName() const { return upgradePortName; }
    juce::File getChosenFirmwareFile() const { return chosenFirmwareFile; }
    /** The folder of the last file chosen for "Load File" (or the one the wizard opened with). */
    juce::File getFirmwareFolder() const { return firmwareFolder; }
    MidiInputHandler* getHandler() const { return handler.get(); }
    juce::Label& getStatusLabel() { return statusLabel; }
    juce::TextButton& getStepButton (int step) { return stepButtons[(size_t) step]; }
    juce::Label& getStepTextLabel (int step) { return stepTextLabels[(size_t) step]; }

    /**
        For a keyboard already waiting in firmware-upgrade mode, whose model the user confirmed:
        "Connect" and "Erase" count as done (and stay disabled), "Activate" comes next.
    */
    void startRecovery (int confirmedProductCode);

    // The steps, as their buttons run them on the step thread (bodies in FirmwareUpgradeSteps.cpp).
    void connect();
    void erase();
    void activate();
    void obtainFirmware();
    void upgrade();

private:
    /** Runs the change now on the message thread; from the step thread, posts it there. */
    bool postedFromStep (std::function<void()> change);

    // For the steps: each shows a dialog on the message thread and waits for the user's answer.
    void pause (int count, int sliceMilliseconds);
    void tell (WizardDialogs::Icon icon, const juce::String& title, const juce::String& text);
    template<typename Chooser>
    std::shared_ptr<Chooser> choose (const juce::String& title, std::function<std::unique_ptr<Chooser>()> make);
    std::optional<juce::File> askForFile (const juce::String& title, const juce::File& start,
                                          const juce::String& pattern);

    bool useFirmwareFile();
    void connectedTo (const Product& connected);
    void createHandlerIfNeeded();
    void setConnectAndEraseEnabled (bool enabled);
    void setDialogTitle (const juce::String& title);
    void showAbout();

    ordo::midi::MidiPortLayer& ports;
    std::atomic<bool> serverMode;
    const bool initialServerMode;
    std::atomic<bool> testMode;
    const int windowsVersionIndex;
    int productCode;

    std::array<juce::Label, wizard::stepCount> stepTitleLabels, stepCaptionLabels, stepTextLabels;
    std::array<juce::TextButton, wizard::stepCount> stepButtons;
    juce::Label noteCaptionLabel, noteTextLabel;
    juce::Label statusLabel;

    juce::CriticalSection stepLock;
    int currentStep = wizard::noStep;
    double progress = 0.0;
    juce::ProgressBar progressBar { progress };

    juce::String deviceName;
    juce::String upgradePortName;
    juce::File chosenFirmwareFile;
    const int initialProductCode;
    juce::File firmwareFolder;
    juce::ValueTree firmwares;
    std::unique_ptr<MidiInputHandler> handler;
    Product product;

    std::unique_ptr<WizardDialogs> dialogs;
    std::unique_ptr<WizardFirmwareSource> firmwareSource;
    void stepEnded();
    /** True while the step sits in one of its fixed pauses. */
    std::atomic<bool> pausing { false };
    /** Set by a close or a quit, cleared as each step starts. */
    TransferCancel serverCancel;
    /** True while the step waits for the catalogue server. */
    std::atomic<bool> waitingForServer { false };
    bool closeWhenStepEnds = false;
    bool aboutWaiting = false;
    WizardStepThread stepThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpgradeComponent)
};

} // namespace orlo
