/*
 * Decides in order: a choice made with "Connect" stays, a keyboard still listed stays, and
 * otherwise detection runs again, its empty result clearing the old name.
 */
#include "editor/KeyboardFollowing.h"

#include "upgrader/core/ControllerFamily.h"

KeyboardFollowUp followConnectedKeyboard (const KeyboardChoice& choice, const juce::StringArray& outputNames)
{
    if (choice.chosenWithConnect)
        return { choice.selectedName, false };

    if (choice.selectedName.isNotEmpty() && orlo::listControllerPorts (outputNames).contains (choice.selectedName))
        return { choice.selectedName, false };

    const auto detected = orlo::findDefaultDeviceName (outputNames);
    return { detected, detected.isNotEmpty() && ! choice.modelChosenByUser };
}
