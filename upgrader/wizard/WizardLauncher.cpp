/*
 * Opens the wizard in a modal window without blocking, and takes it down again once the user's
 * close is accepted. Both entry points build a wizard, after a question where one is needed, and
 * hand it to openWindow, which enters the modal state. The end of that state arrives as a
 * callback, which either puts the window back into it or destroys the window and runs the caller's
 * `closed`. Callbacks that may outlive the launcher hold a shared flag and check it before
 * touching any member.
 */
#include "upgrader/wizard/WizardLauncher.h"

#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"
#include "upgrader/wizard/RecoveryWizard.h"
#include "upgrader/wizard/WizardDialogWindow.h"

namespace orlo
{

/** The wizard's window: owns the wizard, and closes only when the wizard allows it. */
class WizardLauncher::Window : public WizardDialogWindow
{
public:
    Window (std::unique_ptr<FirmwareUpgradeComponent> wizardToShow, const juce::String& title)
        : WizardDialogWindow (title)
        , wizard (std::move (wizardToShow))
    {
    }

    // The wizard is a member, so it is destroyed before the base class; the base must let go of it
    // first or it would be left pointing at a dead component.
    ~Window() override { clearContentComponent(); }

    void closeButtonPressed() override
    {
        if (wizard->mayClose())
        {
            // Set before the base class acts on the close: the modal callback takes an end of the
            // modal state without this flag as the system's doing and keeps the wizard.
            closing = true;
            WizardDialogWindow::closeButtonPressed();
        }
    }

    const std::unique_ptr<FirmwareUpgradeComponent> wizard;
    /** Set once the user's close was accepted: any other end of the modal state is the system's. */
    bool closing = false;
    /** Runs once, when the window shows again after the system took its modal state away. */
    std::function<void()> onShownAgain;

protected:
    // Showing a hidden window and restoring a minimised one are reported separately, so both hooks
    // lead to tellShownAgain; whichever first finds the window really showing runs the action.
    void visibilityChanged() override
    {
        WizardDialogWindow::visibilityChanged();
        tellShownAgain();
    }

    void minimisationStateChanged (bool minimised) override
    {
        WizardDialogWindow::minimisationStateChanged (minimised);
        if (! minimised)
            tellShownAgain();
    }

private:
    void tellShownAgain()
    {
        if (onShownAgain == nullptr || ! isShowing())
            return;
        // Emptied before the call, so that a visibility change during the action cannot run it a
        // second time and the action may install a successor. The explicit nullptr is needed
        // because a moved-from std::function has an unspecified state.
        auto action = std::move (onShownAgain);
        onShownAgain = nullptr;
        action();
    }
};

// The questions come from the factory member, which must therefore be declared, and so
// initialised, before them.
WizardLauncher::WizardLauncher (ordo::midi::MidiPortLayer& portLayer, DialogsFactory factory)
    : ports (portLayer)
    , makeDialogs (factory != nullptr ? std::move (factory) : DialogsFactory (&createWizardDialogs))
    , questions (makeDialogs())
{
}

WizardLauncher::~WizardLauncher()
{
    *alive = false;
    // Destroyed here rather than with the members: those declared after the window, such as the
    // list of waiting actions, would otherwise be gone before the wizard, whose step-end callback
    // uses them.
    window.reset();
}

FirmwareUpgradeComponent* WizardLauncher::getWizard() const
{
    return window != nullptr ? window->wizard.get() : nullptr;
}

bool WizardLauncher::isStepRunning() const
{
    return window != nullptr && window->wizard->isStepRunning();
}

// An empty action is ignored. Otherwise it runs before this returns when no step runs, or later
// from stepEnded, in the order queued.
void WizardLauncher::whenNoStepRuns (std::function<void()> action)
{
    if (action == nullptr)
        return;
    if (isStepRunning())
    {
        // Whoever waits for the step's end (quitting) does not wait for the server as well.
        window->wizard->abandonServerWait();
        waitingForStepEnd.push_back (std::move (action));
    }
    else
    {
        action();
    }
}

void WizardLauncher::stepEnded()
{
    // The list is taken out first because an action may call whenNoStepRuns again; appending to
    // the vector being walked could invalidate the loop. Such an action waits for the next step's
    // end.
    auto actions = std::move (waitingForStepEnd);
    waitingForStepEnd.clear();
    for (auto& action : actions)
        action();
}

// Does nothing while a wizard is open, and then `closed` is not run either.
void WizardLauncher::openUpgrade (int productCode, juce::Component* centreAround, bool showWarning, bool serverMode,
                                  std::function<void()> closed)
{
    if (window != nullptr)
        return;

    // Uses the launcher itself, so it may only run directly from here or after the flag has been
    // checked. The firmware folder is read when this runs, not when the question is put.
    auto open = [this, productCode, centreAround, serverMode, closed]
    {
        auto wizard = std::make_unique<FirmwareUpgradeComponent> (
            WizardSettings { productCode, serverMode, false, currentWindowsVersionIndex(), firmwareFolder }, ports,
            makeDialogs());
        openWindow (std::move (wizard), upgradeTexts::wizardTitle, centreAround, closed);
    };

    if (! showWarning)
    {
        open();
        return;
    }

    questions->confirm (upgradeTexts::warningTitle, upgradeTexts::warningText,
                        [stillThere = alive, open, closed] (bool accepted)
                        {
                            // With the launcher gone, neither the wizard opens nor `closed` runs.
                            if (! *stillThere)
                                return;
                            if (accepted)
                                open();
                            else if (closed != nullptr)
                                closed();
                        });
}

void WizardLauncher::openRecovery (int lastKnownProductCode, juce::Component* centreAround,
                                   std::function<void()> closed)
{
    if (window != nullptr)
        return;

    confirmRecoveryModel (
        *questions, lastKnownProductCode, centreAround,
        [this, stillThere = alive, centreAround, closed] (std::optional<int> productCode)
        {
            if (! *stillThere)
                return;
            // Declined before the wizard exists: not even its closing reset broadcast is sent.
            if (! productCode.has_value())
            {
                if (closed != nullptr)
                    closed();
                return;
            }

            // Recovery always starts in server mode, with the model the user just confirmed rather
            // than the last known one.
            auto wizard = std::make_unique<FirmwareUpgradeComponent> (
                WizardSettings { *productCode, true, false, currentWindowsVersionIndex(), firmwareFolder }, ports,
                makeDialogs());
            wizard->startRecovery (*productCode);
            openWindow (std::move (wizard), wizard::titleWithStatus (Product (*productCode).getDisplayName()),
                        centreAround, closed);
        });
}

void WizardLauncher::openWindow (std::unique_ptr<FirmwareUpgradeComponent> wizard, const juce::String& title,
                                 juce::Component* centreAround, std::function<void()> closed)
{
    // A plain `this` is enough: the wizard belongs to the window, which the launcher destroys in
    // its own destructor.
    wizard->onStepEnded = [this] { stepEnded(); };
    window = std::make_unique<Window> (std::move (wizard), title);
    // The wizard has moved into the window by now, so it is reached through there; the parameter
    // is empty.
    window->showContent (*window->wizard, centreAround);
    enterModalState (std::move (closed));
}

// Called again for the same window whenever the system ended its modal state; `closed` is handed
// on each time, so it still runs just once, at the real close.
void WizardLauncher::enterModalState (std::function<void()> closed)
{
    // The closing `false` keeps the toolkit from deleting the window when it is dismissed, since
    // the launcher's unique_ptr owns it.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [this, stillThere = alive, closed] (int)
                                 {
                                     // Not from inside the toolkit's own handling of the window's end.
                                     juce::MessageManager::callAsync (
                                         [this, stillThere, closed]
                                         {
                                             // The flag comes first, as `window` may only be read
                                             // while the launcher exists. The window itself may
                                             // have gone between the callback and this message.
                                             if (! *stillThere || window == nullptr)
                                                 return;

                                             // The toolkit also ends the modal state of a window that is minimised or
                                             // hidden: that is no close, and must not take the wizard away under a
                                             // step.
                                             if (! window->closing)
                                             {
                                                 // A window already back on screen becomes modal
                                                 // again at once; one still hidden or minimised waits
                                                 // for its next showing.
                                                 if (window->isShowing())
                                                     enterModalState (closed);
                                                 else
                                                     window->onShownAgain = [this, closed]
                                                     { enterModalState (closed); };
                                                 return;
                                             }

                                             // Read before the reset, because the wizard is
                                             // destroyed with its window.
                                             firmwareFolder = window->wizard->getFirmwareFolder();
                                             window.reset();
                                             // Runs after the reset, so the caller finds isOpen()
                                             // false and may open another wizard from here.
                                             if (closed != nullptr)
                                                 closed();
                                         });
                                 }),
                             false);
}

} // namespace orlo
