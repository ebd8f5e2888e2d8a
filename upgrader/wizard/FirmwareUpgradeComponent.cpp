#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include "upgrader/catalogue/CatalogueIdentifiers.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/UpgradeStepGuard.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/GuardedDialogWindow.h"
#include "upgrader/wizard/WizardLayout.h"

namespace orlo
{

namespace
{
    using Icon = WizardDialogs::Icon;

    /** Counts a running step for as long as it lives. */
    struct RunningStep
    {
        explicit RunningStep (int& counterToUse)
            : counter (counterToUse)
        {
            ++counter;
        }
        ~RunningStep() { --counter; }

        int& counter;
        UpgradeStepGuard guard;
    };
} // namespace

FirmwareUpgradeComponent::FirmwareUpgradeComponent (const WizardSettings& settings,
                                                    ordo::midi::MidiPortLayer& portLayer,
                                                    std::unique_ptr<WizardDialogs> dialogsToUse,
                                                    std::unique_ptr<WizardFirmwareSource> sourceToUse)
    : ports (portLayer)
    , serverMode (settings.serverMode)
    , initialServerMode (settings.serverMode)
    , testMode (settings.testMode)
    , windowsVersionIndex (settings.windowsVersionIndex)
    , productCode (settings.productCode)
    , initialProductCode (settings.productCode)
    , product (settings.productCode)
    , dialogs (dialogsToUse != nullptr ? std::move (dialogsToUse) : createModalWizardDialogs())
    , firmwareSource (sourceToUse != nullptr ? std::move (sourceToUse) : createCatalogueFirmwareSource())
{
    if (serverMode)
        firmwares = juce::ValueTree (catalogueIds::firmwares);

    statusLabel.setText (upgradeTexts::initialStatus, juce::dontSendNotification);
    statusLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (statusLabel);

    progressBar.setPercentageDisplay (true);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colours::skyblue);
    addAndMakeVisible (progressBar);

    for (int i = 0; i < wizard::stepCount; ++i)
    {
        const auto index = (size_t) i;
        const juce::String number (i + 1);

        stepTitleLabels[index].setText ("Step " + number, juce::dontSendNotification);
        stepTitleLabels[index].setJustificationType (juce::Justification::centred);
        addAndMakeVisible (stepTitleLabels[index]);

        stepCaptionLabels[index].setText ("Step " + number + ":", juce::dontSendNotification);
        stepCaptionLabels[index].setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (stepCaptionLabels[index]);

        stepTextLabels[index].setText (wizard::stepInstruction (i, serverMode), juce::dontSendNotification);
        stepTextLabels[index].setJustificationType (juce::Justification::topLeft);
        stepTextLabels[index].setMinimumHorizontalScale (1.0f);
        addAndMakeVisible (stepTextLabels[index]);

        stepButtons[index].setButtonText (wizard::stepButtonText (i, serverMode));
        stepButtons[index].addListener (this);
        addAndMakeVisible (stepButtons[index]);
    }

    noteCaptionLabel.setText (upgradeTexts::noteCaption, juce::dontSendNotification);
    noteCaptionLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (noteCaptionLabel);
    noteTextLabel.setText (upgradeTexts::noteText, juce::dontSendNotification);
    noteTextLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (noteTextLabel);

    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setColour (juce::Label::textColourId, juce::Colours::black);

    updateStepButtons();
    setWantsKeyboardFocus (true);
    setSize (wizard::wizardWidth, wizard::wizardHeight);
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent()
{
    // A controller left in its firmware-upgrade mode would wait there for good.
    releaseUpgradeModeDevices (ports);

    for (auto& button : stepButtons)
        button.removeListener (this);
    handler.reset();
}

void FirmwareUpgradeComponent::resized()
{
    const auto layout = wizard::layoutWizard (getWidth());
    statusLabel.setBounds (layout.status);
    progressBar.setBounds (layout.progressBar);

    for (size_t i = 0; i < (size_t) wizard::stepCount; ++i)
    {
        stepTitleLabels[i].setBounds (layout.stepTitles[i]);
        stepButtons[i].setBounds (layout.stepButtons[i]);
        stepCaptionLabels[i].setBounds (layout.stepCaptions[i]);
        stepTextLabels[i].setBounds (layout.stepTexts[i]);
    }

    noteCaptionLabel.setBounds (layout.noteCaption);
    noteTextLabel.setBounds (layout.noteText);
}

bool FirmwareUpgradeComponent::keyPressed (const juce::KeyPress& key)
{
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    if (code == 'T')
    {
        testMode = ! testMode;
        setDialogTitle (wizard::titleForModes (testMode, true));
    }
    else if (code == 'M')
    {
        serverMode = ! serverMode;
        setDialogTitle (wizard::titleForModes (testMode, serverMode));
    }
    else if (key.getKeyCode() == juce::KeyPress::F1Key)
    {
        // A box opened now would run its own loop inside the step's message-loop slices and hold
        // the keyboard mid-transfer until it is closed: while a step runs, the box waits for its end.
        if (isStepRunning())
            aboutWaiting = true;
        else
            showAbout();
    }

    return Component::keyPressed (key);
}

void FirmwareUpgradeComponent::buttonClicked (juce::Button* button)
{
    {
        RunningStep running (runningSteps);

        if (button == &stepButtons[wizard::connectStep])
            connect();
        else if (button == &stepButtons[wizard::eraseStep])
            erase();
        else if (button == &stepButtons[wizard::activateStep])
            activate();
        else if (button == &stepButtons[wizard::firmwareStep])
            obtainFirmware();
        else if (button == &stepButtons[wizard::upgradeStep])
            upgrade();
    }

    if (aboutWaiting && ! isStepRunning())
    {
        aboutWaiting = false;
        showAbout();
    }
}

//==============================================================================
void FirmwareUpgradeComponent::setUpgradeProgress (int value, int total)
{
    progress = wizard::upgradeProgress (value, total);
}

void FirmwareUpgradeComponent::setStatusText (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::setCompletedStep (int step)
{
    if (step < 0)
    {
        currentStep = wizard::noStep;
        progress = 0.0;
    }
    else
    {
        const juce::ScopedLock lock (stepLock);
        progress = wizard::progressForCompletedStep (step);
        currentStep = step;
    }
    updateStepButtons();
}

int FirmwareUpgradeComponent::getCurrentStep() const
{
    const juce::ScopedLock lock (stepLock);
    return currentStep;
}

void FirmwareUpgradeComponent::updateStepButtons()
{
    for (int i = 0; i < wizard::stepCount; ++i)
        stepButtons[(size_t) i].setEnabled (wizard::isStepButtonEnabled (i, currentStep));
}

void FirmwareUpgradeComponent::setStepButtonsBusy (bool busy)
{
    for (auto& button : stepButtons)
        button.setEnabled (! busy);
}

void FirmwareUpgradeComponent::setTitleStatus (const juce::String& text)
{
    setDialogTitle (wizard::titleWithStatus (text));
}

void FirmwareUpgradeComponent::setDialogTitle (const juce::String& title)
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->setName (title);
    else if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName (title);
}

void FirmwareUpgradeComponent::setConnectAndEraseEnabled (bool enabled)
{
    stepButtons[wizard::connectStep].setEnabled (enabled);
    stepButtons[wizard::eraseStep].setEnabled (enabled);
}

void FirmwareUpgradeComponent::createHandlerIfNeeded()
{
    if (handler == nullptr)
        handler = std::make_unique<MidiInputHandler> (*this, ports, windowsVersionIndex);
}

void FirmwareUpgradeComponent::showAbout()
{
    dialogs->showMessage (Icon::none, upgradeTexts::aboutTitle, upgradeTexts::aboutText);
}

//==============================================================================
int runWizardDialogModal (ordo::midi::MidiPortLayer& ports, int productCode, juce::Component* centreAround,
                          bool showWarning, bool serverMode)
{
    auto dialogs = createModalWizardDialogs();
    if (showWarning && ! dialogs->confirm (upgradeTexts::warningTitle, upgradeTexts::warningText))
        return 0;

    FirmwareUpgradeComponent wizard ({ productCode, serverMode, false, currentWindowsVersionIndex() }, ports,
                                     std::move (dialogs));
    return runModalDialog (wizard, upgradeTexts::wizardTitle, centreAround,
                           [&wizard] { return ! wizard.isStepRunning(); });
}

} // namespace orlo
