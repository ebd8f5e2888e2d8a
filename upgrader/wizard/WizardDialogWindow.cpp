#include "upgrader/wizard/WizardDialogWindow.h"

namespace orlo
{

WizardDialogWindow::WizardDialogWindow (const juce::String& title)
    : DialogWindow (title, juce::Colours::lightgrey, true, false)
{
}

void WizardDialogWindow::showContent (juce::Component& content, juce::Component* centreAround)
{
    keepAboveTheWindowItBlocks (*this);
    setUsingNativeTitleBar (true);
    setContentNonOwned (&content, true);
    centreAroundComponent (centreAround, getWidth(), getHeight());
    setResizable (false, false);
    // The native window is made here, once, at its size and place. On the desktop from the start,
    // the toolkit would make a new native window for the native title bar and for the fixed size
    // each, and a window manager could show one at the toolkit's smallest size (128 x 128) that
    // another replaces a moment later: a click aimed at the first went nowhere.
    if (! isOnDesktop())
        addToDesktop();
    setVisible (true);
    // The wizard's keys (T, M, F1) reach it only when it holds the focus.
    if (content.getWantsKeyboardFocus())
        content.grabKeyboardFocus();
}

// Called whenever the toolkit gives the window a new native window.
void WizardDialogWindow::parentHierarchyChanged()
{
    DialogWindow::parentHierarchyChanged();
    icon.giveTo (*this);
}

void WizardDialogWindow::closeButtonPressed()
{
    setVisible (false);
}

bool WizardDialogWindow::escapeKeyPressed()
{
    closeButtonPressed();
    return true;
}

bool WizardDialogWindow::keyPressed (const juce::KeyPress& key)
{
    if (auto* content = getContentComponent())
        if (! content->hasKeyboardFocus (true) && content->keyPressed (key))
            return true;
    return DialogWindow::keyPressed (key);
}

void WizardDialogWindow::visibilityChanged()
{
    DialogWindow::visibilityChanged();

    // The toolkit asks for the focus as it shows the window, but under a window manager the window
    // is not yet on screen then and the request is lost; the window manager's own rules may then
    // leave the focus on the window the user just clicked. Ask again once it is on screen, for a
    // moment only: the user may well be somewhere else later.
    focusRequests = 0;
    if (isVisible())
        startTimer (50);
    else
        stopTimer();
}

void WizardDialogWindow::timerCallback()
{
    // The toolkit counts the window active as soon as a component in it has the focus, whichever
    // window the system gives the keys to: ask the system.
    auto* peer = getPeer();
    if (peer == nullptr || ! isShowing() || peer->isFocused() || ++focusRequests > 40)
    {
        stopTimer();
        return;
    }
    toFront (true);
}

void keepAboveTheWindowItBlocks (juce::Component& window)
{
    // Whenever a window blocked by two modal windows gains the focus (a window manager may hand
    // it over, or the user clicks it), the toolkit restacks them, and on X11 it does so the wrong
    // way round: the inner box ends up hidden behind the window it blocks, which then looks dead.
    // A box in the window manager's upper layer stays above it whatever the restacking says.
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        window.setAlwaysOnTop (true);
}

void showDialog (juce::Component& content, const juce::String& title, juce::Component* centreAround,
                 std::function<void (int result)> done)
{
    auto* window = new WizardDialogWindow (title);
    window->showContent (content, centreAround);
    const juce::Component::SafePointer<WizardDialogWindow> safeWindow (window);
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeWindow, done = std::move (done)] (int result)
                                 {
                                     // The content belongs to the caller, who may drop it once told.
                                     if (safeWindow != nullptr)
                                         safeWindow->clearContentComponent();
                                     if (done != nullptr)
                                         done (result);
                                 }),
                             true);
}

void confirmChooserDialog (juce::Component& chooser)
{
    if (auto* window = chooser.findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (1);
}

void cancelChooserDialog (juce::Component& chooser, int pauseMilliseconds)
{
    if (auto* window = chooser.findParentComponentOfClass<juce::DialogWindow>())
    {
        if (pauseMilliseconds <= 0)
        {
            window->closeButtonPressed();
            return;
        }
        juce::Timer::callAfterDelay (pauseMilliseconds,
                                     [safeWindow = juce::Component::SafePointer<juce::DialogWindow> (window)]
                                     {
                                         if (safeWindow != nullptr)
                                             safeWindow->closeButtonPressed();
                                     });
    }
}

} // namespace orlo
