#pragma once

#include "midi/MidiPortLayer.h"
#include "upgrader/wizard/WizardDialogs.h"

#include <functional>
#include <optional>

namespace orlo
{

/**
    Asks which model the keyboard waiting in firmware-upgrade mode is, the last known one
    preselected; the answer is nothing when the user cancels. Returns at once; the answer comes on
    the message thread.
*/
void confirmRecoveryModel (WizardDialogs& dialogs, int lastKnownProductCode, juce::Component* centreAround,
                           std::function<void (std::optional<int> productCode)> answer);

/**
    Finishes an upgrade for a keyboard waiting in firmware-upgrade mode: once the user confirmed
    its model, the wizard opens at "Activate" (no warning box: the user asked for this). Returns
    the dialog's modal result, or 0 when the user cancelled the model question; then nothing has
    been sent to any keyboard.
*/
int runRecoveryWizardDialogModal (ordo::midi::MidiPortLayer& ports, int lastKnownProductCode,
                                  juce::Component* centreAround);

} // namespace orlo
