#pragma once

#include "resources/Artwork.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo
{

/**
    A dialog window whose close button and Escape key ask first. The wizard refuses to close while
    one of its steps runs the message loop: destroying it under a running download or transfer
    would crash and could leave the controller half-written.
*/
class GuardedDialogWindow : public juce::DialogWindow, private juce::Timer
{
public:
    GuardedDialogWindow (const juce::String& title, std::function<bool()> mayClose);

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    void parentHierarchyChanged() override;

protected:
    /** The content sees every key even when the focus was left elsewhere (the window that opened us). */
    bool keyPressed (const juce::KeyPress& key) override;

    void visibilityChanged() override;

private:
    void timerCallback() override;

    std::function<bool()> mayClose;
    int focusRequests = 0;
    ordo::artwork::WindowIcon icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuardedDialogWindow)
};

/** Call before a window opened from inside a modal window is shown: it stays above that one. */
void keepAboveTheWindowItBlocks (juce::Component& window);

/**
    Shows the content (not taking it over) in a modal, fixed-size dialog with a native title bar,
    centred around another component; Escape and the close button end it with 0. Returns the
    modal result.
*/
int runModalDialog (juce::Component& content, const juce::String& title, juce::Component* centreAround,
                    std::function<bool()> mayClose = {});

/**
    Shows the content (not taking it over) in a modal, fixed-size dialog as runModalDialog does, but
    returns at once; `done` gets the result once the dialog has ended, and the window then goes.
*/
void showDialog (juce::Component& content, const juce::String& title, juce::Component* centreAround,
                 std::function<bool()> mayClose, std::function<void (int result)> done);

/** Ends the dialog that holds this chooser with 1 (confirmed). */
void confirmChooserDialog (juce::Component& chooser);

/** Presses the close button of the dialog that holds this chooser, after an optional pause. */
void cancelChooserDialog (juce::Component& chooser, int pauseMilliseconds);

} // namespace orlo
