#include "upgrader/wizard/RecoveryWizard.h"

#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"
#include "upgrader/wizard/GuardedDialogWindow.h"
#include "upgrader/wizard/ModelSelectComponent.h"

namespace orlo
{

void confirmRecoveryModel (WizardDialogs& dialogs, int lastKnownProductCode, juce::Component* centreAround,
                           std::function<void (std::optional<int>)> answer)
{
    auto chooser = std::make_shared<ModelSelectComponent> (lastKnownProductCode);
    dialogs.showChooser (*chooser, upgradeTexts::recoveryModelTitle, centreAround,
                         [chooser, answer = std::move (answer)] (int result)
                         {
                             const int code = chooser->getSelectedProductCode();
                             answer (result == 1 && code != 0 ? std::optional<int> (code) : std::nullopt);
                         });
}

int runRecoveryWizardDialogModal (ordo::midi::MidiPortLayer& ports, int lastKnownProductCode,
                                  juce::Component* centreAround)
{
    ModelSelectComponent chooser (lastKnownProductCode);
    const bool confirmed = runModalDialog (chooser, upgradeTexts::recoveryModelTitle, centreAround) == 1;
    const auto productCode = chooser.getSelectedProductCode();
    // Declined before the wizard exists: not even its closing reset broadcast is sent.
    if (! confirmed || productCode == 0)
        return 0;

    FirmwareUpgradeComponent wizard ({ productCode, true, false, currentWindowsVersionIndex() }, ports,
                                     createWizardDialogs());
    wizard.startRecovery (productCode);
    return runModalDialog (wizard, wizard::titleWithStatus (Product (productCode).getDisplayName()), centreAround,
                           [&wizard] { return wizard.mayClose(); });
}

} // namespace orlo
