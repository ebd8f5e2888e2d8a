#pragma once

#include "resources/Artwork.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo
{

/**
    The window of the wizard and of its choosers: a native title bar, the program's icon, and the
    focus asked for again once the window is on screen. Escape presses the close button.
*/
class WizardDialogWindow : public juce::DialogWindow, private juce::Timer
{
public:
    explicit WizardDialogWindow (const juce::String& title);

    /** Sets the content up (not owned), centred around the component, fixed in size, on screen. */
    void showContent (juce::Component& content, juce::Component* centreAround);

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    void parentHierarchyChanged() override;

protected:
    /** The content sees every key even when the focus was left elsewhere (the window that opened us). */
    bool keyPressed (const juce::KeyPress& key) override;

    void visibilityChanged() override;

private:
    void timerCallback() override;

    int focusRequests = 0;
    ordo::artwork::WindowIcon icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WizardDialogWindow)
};

/** Call before a window opened from inside a modal window is shown: it stays above that one. */
void keepAboveTheWindowItBlocks (juce::Component& window);

/**
    Shows the content (not taking it over) in a modal, fixed-size dialog centred around another
    component, and returns at once. Escape and the close button end it with 0; `done` gets the
    result once the dialog has ended, and the window then goes.
*/
void showDialog (juce::Component& content, const juce::String& title, juce::Component* centreAround,
                 std::function<void (int result)> done);

/** Ends the dialog that holds this chooser with 1 (confirmed). */
void confirmChooserDialog (juce::Component& chooser);

/** Presses the close button of the dialog that holds this chooser, after an optional pause (the window goes on
 * meanwhile). */
void cancelChooserDialog (juce::Component& chooser, int pauseMilliseconds);

} // namespace orlo
