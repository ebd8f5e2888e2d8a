#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include "midi/MidiPortLayer.h"
#include "upgrader/core/FirmwareImage.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiPortNames.h"
#include "upgrader/core/UpgradeStepGuard.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/DeviceSelectComponent.h"
#include "upgrader/wizard/FirmwareSelectComponent.h"
#include "upgrader/wizard/GuardedDialogWindow.h"
#include "upgrader/wizard/WizardLayout.h"

namespace orlo
{

bool testMode = false;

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

FirmwareUpgradeComponent::FirmwareUpgradeComponent (int code, bool useServer,
                                                    std::unique_ptr<WizardDialogs> dialogsToUse,
                                                    std::unique_ptr<WizardFirmwareSource> sourceToUse)
    : serverMode (useServer)
    , initialServerMode (useServer)
    , productCode (code)
    , initialProductCode (code)
    , product (code)
    , dialogs (dialogsToUse != nullptr ? std::move (dialogsToUse) : createModalWizardDialogs())
    , firmwareSource (sourceToUse != nullptr ? std::move (sourceToUse) : createCatalogueFirmwareSource())
{
    if (serverMode)
        firmwares = juce::ValueTree ("firmwares");

    statusLabel.setText (texts::initialStatus, juce::dontSendNotification);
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

    noteCaptionLabel.setText (texts::noteCaption, juce::dontSendNotification);
    noteCaptionLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (noteCaptionLabel);
    noteTextLabel.setText (texts::noteText, juce::dontSendNotification);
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
    releaseUpgradeModeDevices();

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
        showAbout();
    }

    return Component::keyPressed (key);
}

void FirmwareUpgradeComponent::buttonClicked (juce::Button* button)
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
        handler = std::make_unique<MidiInputHandler> (*this);
}

void FirmwareUpgradeComponent::showAbout()
{
    dialogs->showMessage (Icon::none, texts::aboutTitle, texts::aboutText);
}

//==============================================================================
void FirmwareUpgradeComponent::connect()
{
    serverMode = initialServerMode;
    deviceName = {};
    setCompletedStep (wizard::noStep);

    for (int attempt = 1; attempt <= 5; ++attempt)
    {
        if (! listMidiPortNames (false).isEmpty())
            break;
        dialogs->pause (100, 10);
        setTitleStatus ("(" + juce::String (attempt) + ")");
    }

    DeviceSelectComponent chooser;
    if (dialogs->runChooser (chooser, texts::chooseDeviceTitle, this) != 1)
    {
        setTitleStatus ({});
        return;
    }

    deviceName = chooser.getSelectedName();
    product = chooser.getSelectedProduct();
    productCode = product.getCode();

    if (product.isKnown())
    {
        setTitleStatus (product.getDisplayName());
        setCompletedStep (wizard::connectStep);
    }
    else if (testMode)
    {
        productCode = initialProductCode;
        product = Product (initialProductCode);
        setTitleStatus (product.getDisplayName());
        setCompletedStep (wizard::connectStep);
    }
    else
    {
        dialogs->showMessage (Icon::info, texts::wizardTitle,
                              looksLikeUpgradePort (deviceName) ? texts::alreadyInUpgradeMode : texts::notUpgradable);
    }
}

void FirmwareUpgradeComponent::erase()
{
    setCompletedStep (wizard::connectStep);

    const int index = findOutputPortIndex (deviceName);
    if (index < 0)
        return;

    auto output = ordo::midi::ports().openOutput (index);
    if (output == nullptr)
        return;

    sendUpgradeModeRequest (*output, productCode);

    setCompletedStep (wizard::eraseStep);
    dialogs->pause (27, 50);
    output.reset();
}

void FirmwareUpgradeComponent::activate()
{
    setCompletedStep (wizard::eraseStep);
    dialogs->pause (10, 50);
    createHandlerIfNeeded();
    setConnectAndEraseEnabled (false);

    auto backToErased = [this]
    {
        setCompletedStep (wizard::eraseStep);
        stepButtons[wizard::connectStep].setEnabled (true);
    };

    DeviceSelectComponent chooser;
    if (dialogs->runChooser (chooser, texts::chooseDeviceTitle, this) != 1)
    {
        backToErased();
        return;
    }

    upgradePortName = chooser.getSelectedName();

    if (! testMode && ! looksLikeUpgradePort (upgradePortName))
    {
        dialogs->showMessage (Icon::warning, texts::wrongPortTitle, texts::wrongPortText);
        backToErased();
        return;
    }

    handler->openDevices (upgradePortName);
    if (handler->areDevicesOpen())
    {
        setCompletedStep (wizard::activateStep);
        stepButtons[wizard::connectStep].setEnabled (false);
    }
    else
    {
        dialogs->showMessage (Icon::info, texts::openFailedTitle, texts::openFailedText + upgradePortName);
        backToErased();
    }
}

void FirmwareUpgradeComponent::obtainFirmware()
{
    // The download and the dialogs run the message loop: a second click must not start this again.
    if (obtainingFirmware)
        return;
    const juce::ScopedValueSetter<bool> guard (obtainingFirmware, true);

    setCompletedStep (wizard::activateStep);
    setConnectAndEraseEnabled (false);
    createHandlerIfNeeded();

    if (! serverMode)
    {
        useFirmwareFile();
        return;
    }

    firmwares = juce::ValueTree ("firmwares");
    const auto fetched = firmwareSource->fetchFirmwareList (product.getCode(), firmwares);

    if (firmwares.getNumChildren() == 0)
    {
        useFirmwareFile();
        return;
    }

    if (fetched.failed())
    {
        dialogs->showMessageAsync (Icon::none, texts::wizardTitle, fetched.getErrorMessage());
        return;
    }

    FirmwareSelectComponent chooser (firmwares);
    if (dialogs->runChooser (chooser, texts::chooseVersionTitle, this) != 1)
        return;

    // The temporary file goes when this step ends; the image is in memory by then.
    const auto download = firmwareSource->downloadFirmwareImage (chooser.getSelectedEntry());
    if (download.file != nullptr)
        chosenFirmwareFile = download.file->getFile();

    if (! download.succeeded())
    {
        dialogs->showMessage (Icon::warning, texts::downloadFailedTitle, texts::downloadFailedText);
        return;
    }

    handler->loadFirmwareFile (chosenFirmwareFile);
    setCompletedStep (wizard::firmwareStep);
    setConnectAndEraseEnabled (false);
}

bool FirmwareUpgradeComponent::useFirmwareFile()
{
    const auto chosen = dialogs->chooseFile (texts::chooseFileTitle, chosenFirmwareFile, texts::firmwareFilePattern);
    if (! chosen.has_value())
        return false;

    chosenFirmwareFile = *chosen;

    if (! firmwareFileNameSuitsProduct (chosenFirmwareFile, handler->getProductCode()))
    {
        dialogs->showMessage (Icon::warning, texts::loadFileTitle, texts::wrongFirmwareText);
        return false;
    }

    handler->loadFirmwareFile (chosenFirmwareFile);
    setCompletedStep (wizard::firmwareStep);
    setConnectAndEraseEnabled (false);
    return true;
}

void FirmwareUpgradeComponent::upgrade()
{
    setCompletedStep (wizard::firmwareStep);
    setConnectAndEraseEnabled (false);
    createHandlerIfNeeded();

    setStepButtonsBusy (true);
    const auto result = handler->upgradeFirmware();
    handler->closeDevices();

    dialogs->pause (16, 50);
    setStatusText (texts::wizardTitle);

    if (result.wasOk())
    {
        dialogs->showMessage (Icon::info, texts::successTitle, texts::successText);
        dialogs->pause (12, 50);
        setCompletedStep (wizard::upgradeStep);
    }
    else
    {
        dialogs->showMessage (Icon::warning, texts::errorTitle, result.getErrorMessage());
    }

    dialogs->pause (1, 300);
    setStepButtonsBusy (false);
    setCompletedStep (wizard::noStep);
    dialogs->pause (1, 600);

    deviceName = {};
    upgradePortName = {};
    setStatusText (texts::wizardTitle);
}

//==============================================================================
int runWizardDialogModal (int productCode, juce::Component* centreAround, bool showWarning, bool serverMode)
{
    testMode = false;
    windowsVersionIndex() = currentWindowsVersionIndex();

    auto dialogs = createModalWizardDialogs();
    if (showWarning && ! dialogs->confirm (texts::warningTitle, texts::warningText))
        return 0;

    FirmwareUpgradeComponent wizard (productCode, serverMode, std::move (dialogs));
    return runModalDialog (wizard, texts::wizardTitle, centreAround, [&wizard] { return ! wizard.isStepRunning(); });
}

} // namespace orlo
