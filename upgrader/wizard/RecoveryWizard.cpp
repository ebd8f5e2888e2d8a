/*
 * Shows the model chooser and turns its result into a product code or nothing.
 */
#include "upgrader/wizard/RecoveryWizard.h"

#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/ModelSelectComponent.h"

namespace orlo
{

void confirmRecoveryModel (WizardDialogs& dialogs, int lastKnownProductCode, juce::Component* centreAround,
                           std::function<void (std::optional<int>)> answer)
{
    // The callback shares ownership, so the chooser lives until the answer is given.
    auto chooser = std::make_shared<ModelSelectComponent> (lastKnownProductCode);
    dialogs.showChooser (*chooser, upgradeTexts::recoveryModelTitle, centreAround,
                         [chooser, answer = std::move (answer)] (int result)
                         {
                             // A preselected code is still there after a cancel, so the result
                             // must be 1 as well.
                             const int code = chooser->getSelectedProductCode();
                             answer (result == 1 && code != 0 ? std::optional<int> (code) : std::nullopt);
                         });
}

} // namespace orlo
