#pragma once

#include <juce_core/juce_core.h>

/** What the editor knows about its keyboard when the port list changes. */
struct KeyboardChoice
{
    juce::String selectedName;      // the port detected or chosen so far; empty for none
    bool chosenWithConnect = false; // the user picked it in the device chooser
    bool modelChosenByUser = false; // the user picked the model in the model box
};

/** What to do about it: the port to use from now on, and whether its product becomes the model shown. */
struct KeyboardFollowUp
{
    juce::String selectedName;
    bool adoptProduct = false;

    bool operator== (const KeyboardFollowUp& other) const
    {
        return selectedName == other.selectedName && adoptProduct == other.adoptProduct;
    }
};

/**
    After the port list changed: the editor runs its start-up detection again and follows a
    newly found Tastrobox Vint keyboard, as detection at start would have, unless the user chose
    the keyboard with "Connect" (that choice stays, connected or not) or the keyboard shown is
    still connected. A user's own model stays, but the port still follows so that "Send Data"
    reaches a keyboard that is there. A detected keyboard that is gone is forgotten.
*/
KeyboardFollowUp followConnectedKeyboard (const KeyboardChoice& choice, const juce::StringArray& outputNames);
