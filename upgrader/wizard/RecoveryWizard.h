#pragma once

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

} // namespace orlo
