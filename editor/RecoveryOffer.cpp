#include "editor/RecoveryOffer.h"

#include "upgrader/core/ProductTable.h"

RecoveryOfferDecision decideRecoveryOffer (RecoveryOfferState state, const juce::StringArray& inputNames, bool busy)
{
    bool present = false;
    for (const auto& name : inputNames)
        present = present || orlo::looksLikeUpgradePort (name);

    return { present && ! state.bootloaderPortSeen && ! busy, { present } };
}
