/*
 * Decides from the input port names alone whether to offer recovery; it keeps no state, so the
 * caller must pass each returned state into the next call.
 */
#include "editor/RecoveryOffer.h"

#include "upgrader/core/ProductTable.h"

bool isKeyboardWaitingInUpgradeMode (const juce::StringArray& inputNames)
{
    for (const auto& name : inputNames)
        if (orlo::looksLikeUpgradePort (name))
            return true;
    return false;
}

RecoveryOfferDecision decideRecoveryOffer (RecoveryOfferState state, const juce::StringArray& inputNames, bool busy)
{
    const bool present = isKeyboardWaitingInUpgradeMode (inputNames);
    // With the port present and the user idle, an unseen port gives an offer; the next call, given
    // the returned state, gives none until the port has been absent once.
    return { present && ! state.bootloaderPortSeen && ! busy, { present } };
}
