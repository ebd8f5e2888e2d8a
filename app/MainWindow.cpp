#include "app/MainApp.h"

#include "app/AboutComponent.h"
#include "app/FixedWindowSize.h"
#include "editor/ContentComponent.h"

MainApp::MainWindow::MainWindow (const juce::String& title, ordo::startup::ProgramContext& context)
    : DocumentWindow (title, juce::Colour (0xffeeeeee), DocumentWindow::minimiseButton | DocumentWindow::closeButton,
                      false)
{
    // The native window is made last, once, at its size and place. On the desktop from the start,
    // the toolkit would make a new native window for the native title bar and for the fixed size
    // each, and show the one for the title bar at once, at the toolkit's smallest window size
    // (128 x 128), for as long as the editor panel takes to build; a window manager showed it, and
    // then the one that replaced it.
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    auto dialogs = std::make_unique<ModalEditorDialogs> (context.ports(), [] (juce::Component& centreAround)
                                                         { showAboutBox (&centreAround); });
    setContentOwned (new ContentComponent (std::move (dialogs), context.link(), context.ports()), true);
    centreWithSize (getWidth(), getHeight());
    addToDesktop();
    setVisible (true);
    pinSizeSoon();
}

// Called whenever the toolkit gives the window a new native window.
void MainApp::MainWindow::parentHierarchyChanged()
{
    DocumentWindow::parentHierarchyChanged();
    icon.giveTo (*this);
}

void MainApp::MainWindow::pinSizeSoon()
{
    // The toolkit's own requests for the move are still queued on its display connection; ours
    // travel on another one, so give its queue time to reach the server first. The timer is the
    // window's own, so a pin still pending when the window goes dies with it.
    startTimer (100);
}

void MainApp::MainWindow::timerCallback()
{
    stopTimer();
    ordo::pinNativeWindowSize (*this);
}

// The toolkit rewrites the native size hints after it moves the window: pin them again once it has.
void MainApp::MainWindow::moved()
{
    DocumentWindow::moved();
    pinSizeSoon();
}

void MainApp::MainWindow::resized()
{
    DocumentWindow::resized();
    pinSizeSoon();
}

void MainApp::MainWindow::whenNoUpgradeStepRuns (std::function<void()> action)
{
    if (auto* panel = dynamic_cast<ContentComponent*> (getContentComponent()))
        panel->whenNoUpgradeStepRuns (std::move (action));
    else
        action();
}

void MainApp::MainWindow::closeButtonPressed()
{
    requestQuit();
}

void MainApp::MainWindow::requestQuit()
{
    // Quitting inside a running upgrade step would cut a download or a transfer short and leave
    // the controller half-written: the request waits for the step to end.
    whenNoUpgradeStepRuns ([] { juce::JUCEApplication::getInstance()->systemRequestedQuit(); });
}

bool MainApp::MainWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        requestQuit();
        return true;
    }
    // A box just closed can leave the focus with the window rather than a control of the panel:
    // the panel's Ctrl shortcuts must work all the same. (Its other keys reach it only from a
    // focused control, so none is handled twice.)
    if (key.getModifiers().isCommandDown())
        if (auto* content = getContentComponent())
            return content->keyPressed (key);
    return false;
}
