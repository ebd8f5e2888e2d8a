#include "upgrader/wizard/GuardedDialogWindow.h"

namespace orlo
{

GuardedDialogWindow::GuardedDialogWindow (const juce::String& title, std::function<bool()> mayCloseCheck)
    : DialogWindow (title, juce::Colours::lightgrey, true, true)
    , mayClose (std::move (mayCloseCheck))
{
}

// Called whenever the toolkit gives the window a new native window.
void GuardedDialogWindow::parentHierarchyChanged()
{
    DialogWindow::parentHierarchyChanged();
    icon.giveTo (*this);
}

void GuardedDialogWindow::closeButtonPressed()
{
    if (mayClose == nullptr || mayClose())
        setVisible (false);
}

bool GuardedDialogWindow::escapeKeyPressed()
{
    closeButtonPressed();
    return true;
}

bool GuardedDialogWindow::keyPressed (const juce::KeyPress& key)
{
    if (auto* content = getContentComponent())
        if (! content->hasKeyboardFocus (true) && content->keyPressed (key))
            return true;
    return DialogWindow::keyPressed (key);
}

void GuardedDialogWindow::visibilityChanged()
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

void GuardedDialogWindow::timerCallback()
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

namespace
{
    void prepareDialog (GuardedDialogWindow& window, juce::Component& content, juce::Component* centreAround)
    {
        keepAboveTheWindowItBlocks (window);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (&content, true);
        window.centreAroundComponent (centreAround, window.getWidth(), window.getHeight());
        window.setResizable (false, false);
        window.setVisible (true);
        // The wizard's keys (T, M, F1) reach it only when it holds the focus.
        if (content.getWantsKeyboardFocus())
            content.grabKeyboardFocus();
    }
} // namespace

int runModalDialog (juce::Component& content, const juce::String& title, juce::Component* centreAround,
                    std::function<bool()> mayClose)
{
    GuardedDialogWindow window (title, std::move (mayClose));
    prepareDialog (window, content, centreAround);
    const int result = window.runModalLoop();
    window.clearContentComponent();
    return result;
}

void showDialog (juce::Component& content, const juce::String& title, juce::Component* centreAround,
                 std::function<bool()> mayClose, std::function<void (int result)> done)
{
    auto* window = new GuardedDialogWindow (title, std::move (mayClose));
    prepareDialog (*window, content, centreAround);
    const juce::Component::SafePointer<GuardedDialogWindow> safeWindow (window);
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
        if (pauseMilliseconds > 0)
            juce::Thread::sleep (pauseMilliseconds);
        window->closeButtonPressed();
    }
}

} // namespace orlo
