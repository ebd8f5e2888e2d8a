/*
 * Lays out the five-step wizard, starts one step per click on the step thread and brings its
 * effects back to the window. A step changes the window through setters that repost themselves to
 * the message thread, and gets answers through calls that block it until a dialog is done. The
 * last completed step decides which buttons are enabled. Flags shared by both threads record
 * whether the step is pausing or waiting for the server, so that a close request can be refused,
 * kept or used to cut the wait short.
 */
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include "upgrader/catalogue/CatalogueIdentifiers.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/WizardLayout.h"

#include <utility>

namespace orlo
{

using Icon = WizardDialogs::Icon;

// The opening mode and product are stored twice because the working copies change: connect()
// restores serverMode from initialServerMode, and in test mode falls back to initialProductCode
// when the port name gives no known product.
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
    , firmwareFolder (settings.firmwareFolder)
    , product (settings.productCode)
    , dialogs (dialogsToUse != nullptr ? std::move (dialogsToUse) : createWizardDialogs())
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
        // A minimum scale of 1 keeps a long instruction from being squeezed horizontally to fit
        // its label.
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

    // Runs after the last label has been added, since it reaches only labels that are already
    // children.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setColour (juce::Label::textColourId, juce::Colours::black);

    updateStepButtons();
    // keyPressed() gets the T, M and F1 keys only while this component or a child has the focus.
    setWantsKeyboardFocus (true);
    setSize (wizard::wizardWidth, wizard::wizardHeight);
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent()
{
    // A running step ends first: it uses the ports and the link below. A wait for the server ends
    // at once; a transfer to the keyboard is never cut, and ends within its own bounded waits.
    serverCancel.cancel();
    stepThread.stop();

    // A controller left in its firmware-upgrade mode would wait there for good.
    releaseUpgradeModeDevices (ports);

    for (auto& button : stepButtons)
        button.removeListener (this);
    // The handler was given this component as its owner. Left to member destruction, it would go
    // after the dialogs and the step thread, which are declared later and so destroyed first.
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
    // Upper-casing makes "t" and "T" the same key; F1 is no character and is compared by its raw
    // key code below.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    if (code == 'T')
    {
        testMode = ! testMode;
        setDialogTitle (wizard::titleForModes (testMode, true));
    }
    else if (code == 'M')
    {
        // The change lasts until the next connect(), which restores the opening mode.
        // obtainFirmware() reads the flag on the step thread, hence the atomic.
        serverMode = ! serverMode;
        setDialogTitle (wizard::titleForModes (testMode, serverMode));
    }
    else if (key.getKeyCode() == juce::KeyPress::F1Key)
    {
        // The box waits for the end of a running step, as keys did when steps held the window.
        if (isStepRunning())
            aboutWaiting = true;
        else
            showAbout();
    }

    // The base class returns false, so a key handled above still travels on to the parent
    // component.
    return Component::keyPressed (key);
}

void FirmwareUpgradeComponent::buttonClicked (juce::Button* button)
{
    // One step at a time: a click while a step runs does nothing.
    if (isStepRunning())
        return;

    std::function<void()> step;
    if (button == &stepButtons[wizard::connectStep])
        step = [this] { connect(); };
    else if (button == &stepButtons[wizard::eraseStep])
        step = [this] { erase(); };
    else if (button == &stepButtons[wizard::activateStep])
        step = [this] { activate(); };
    else if (button == &stepButtons[wizard::firmwareStep])
        step = [this] { obtainFirmware(); };
    else if (button == &stepButtons[wizard::upgradeStep])
        step = [this] { upgrade(); };
    if (step == nullptr)
        return;

    // A cancel left from an earlier step would make this one's fetch fail at once. The reset must
    // stay behind the isStepRunning() check, or a stray click would revoke the cancel of the step
    // still running.
    serverCancel.reset();
    stepThread.start (std::move (step), [this] { stepEnded(); });
}

void FirmwareUpgradeComponent::stepEnded()
{
    // Each flag is cleared before it is acted on, so one request is served once and does not carry
    // over to the next step.
    if (std::exchange (aboutWaiting, false))
        showAbout();

    if (std::exchange (closeWhenStepEnds, false))
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->closeButtonPressed();

    if (onStepEnded != nullptr)
        onStepEnded();
}

// While a step runs the answer is false even when the request is kept; the window then closes
// through stepEnded(). A request made outside a pause or a server wait, for example during a
// transfer or an open message, is dropped, and the user has to ask again.
bool FirmwareUpgradeComponent::mayClose()
{
    if (! isStepRunning())
        return true;

    // Closing now would tear the wizard down under its step. In a fixed pause the step has
    // nothing left to ask: the request is kept for the step's end. A wait for the server is not
    // worth keeping the user: it is cut short, and the window closes as the step ends.
    if (waitingForServer)
    {
        serverCancel.cancel();
        closeWhenStepEnds = true;
    }
    else if (pausing)
    {
        closeWhenStepEnds = true;
    }
    return false;
}

// Unlike mayClose(), this leaves closeWhenStepEnds alone. The cancel holds until the next accepted
// click resets it.
void FirmwareUpgradeComponent::abandonServerWait()
{
    if (isStepRunning())
        serverCancel.cancel();
}

// The time asked for is the product of both values: erase() passes 27 and 50, which makes 1350 ms.
// The flag is raised only around the wait, because mayClose() reads it from the message thread to
// decide whether a close request is kept.
void FirmwareUpgradeComponent::pause (int count, int sliceMilliseconds)
{
    pausing = true;
    dialogs->pause (count, sliceMilliseconds);
    pausing = false;
}

// On the message thread this runs nothing and returns false, so the calling setter carries on
// itself. On another thread it posts the change and returns true, and the setter must return at
// once or it would touch components off the message thread. The posted change calls the same
// setter again, which then gets false. Changes capture their arguments by value because the step
// does not wait for them.
bool FirmwareUpgradeComponent::postedFromStep (std::function<void()> change)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return false;
    stepThread.post (std::move (change));
    return true;
}

// Holds the step until the dialog calls done, so code after a tell() runs once the message has
// been answered.
void FirmwareUpgradeComponent::tell (Icon icon, const juce::String& title, const juce::String& text)
{
    stepThread.waitForMessageThread ([this, icon, title, text] (std::function<void()> done)
                                     { dialogs->showMessage (icon, title, text, std::move (done)); });
}

std::optional<juce::File> FirmwareUpgradeComponent::askForFile (const juce::String& title, const juce::File& start,
                                                                const juce::String& pattern)
{
    // Shared with the callback rather than kept on the stack, because the wait can end without an
    // answer and the callback may outlive this call. The result is then empty, just as when the
    // user chooses no file.
    auto answer = std::make_shared<std::optional<juce::File>>();
    stepThread.waitForMessageThread (
        [this, answer, title, start, pattern] (std::function<void()> done)
        {
            dialogs->chooseFile (title, start, pattern,
                                 [answer, done = std::move (done)] (std::optional<juce::File> chosen)
                                 {
                                     *answer = std::move (chosen);
                                     // Comes after the answer is stored, as it lets the step go on
                                     // and read it.
                                     done();
                                 });
        });
    return *answer;
}

//==============================================================================
void FirmwareUpgradeComponent::setUpgradeProgress (int value, int total)
{
    if (postedFromStep ([this, value, total] { setUpgradeProgress (value, total); }))
        return;
    // The progress bar holds a reference to this value and redraws from it, so it is written on
    // the message thread.
    progress = wizard::upgradeProgress (value, total);
}

void FirmwareUpgradeComponent::setStatusText (const juce::String& text)
{
    if (postedFromStep ([this, text] { setStatusText (text); }))
        return;
    statusLabel.setText (text, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::setCompletedStep (int step)
{
    if (postedFromStep ([this, step] { setCompletedStep (step); }))
        return;
    // Any negative step is stored as noStep and empties the bar.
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
    // Recomputes every step button, so a step that wants Connect and Erase disabled must call
    // setConnectAndEraseEnabled (false) after setCompletedStep(), not before.
    updateStepButtons();
}

int FirmwareUpgradeComponent::getCurrentStep() const
{
    const juce::ScopedLock lock (stepLock);
    return currentStep;
}

// Has no hop of its own to the message thread; steps reach it through setCompletedStep().
void FirmwareUpgradeComponent::updateStepButtons()
{
    for (int i = 0; i < wizard::stepCount; ++i)
        stepButtons[(size_t) i].setEnabled (wizard::isStepButtonEnabled (i, currentStep));
}

// Clearing the busy state enables all five buttons whatever step was reached, so upgrade() follows
// it with setCompletedStep() to restore the proper set.
void FirmwareUpgradeComponent::setStepButtonsBusy (bool busy)
{
    if (postedFromStep ([this, busy] { setStepButtonsBusy (busy); }))
        return;
    for (auto& button : stepButtons)
        button.setEnabled (! busy);
}

void FirmwareUpgradeComponent::setTitleStatus (const juce::String& text)
{
    if (postedFromStep ([this, text] { setTitleStatus (text); }))
        return;
    setDialogTitle (wizard::titleWithStatus (text));
}

// Message thread only. A DialogWindow is preferred, any other DocumentWindow is the fallback, and
// without either the title is dropped.
void FirmwareUpgradeComponent::setDialogTitle (const juce::String& title)
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->setName (title);
    else if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName (title);
}

void FirmwareUpgradeComponent::setConnectAndEraseEnabled (bool enabled)
{
    if (postedFromStep ([this, enabled] { setConnectAndEraseEnabled (enabled); }))
        return;
    stepButtons[wizard::connectStep].setEnabled (enabled);
    stepButtons[wizard::eraseStep].setEnabled (enabled);
}

// Later calls keep the first handler, which is why connectedTo() passes it the new product code
// after another "Connect".
void FirmwareUpgradeComponent::createHandlerIfNeeded()
{
    if (handler == nullptr)
        handler = std::make_unique<MidiInputHandler> (*this, ports, windowsVersionIndex);
}

void FirmwareUpgradeComponent::showAbout()
{
    // No callback is given: this runs on the message thread and no step waits for the answer,
    // unlike tell().
    dialogs->showMessage (Icon::none, upgradeTexts::aboutTitle, upgradeTexts::aboutText, nullptr);
}

} // namespace orlo
