#include "upgrader/wizard/RecoveryWizard.h"

#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"
#include "upgrader/wizard/GuardedDialogWindow.h"
#include "upgrader/wizard/ModelSelectComponent.h"

namespace orlo
{

std::optional<int> confirmRecoveryModel (WizardDialogs& dialogs, int lastKnownProductCode,
                                         juce::Component* centreAround)
{
    ModelSelectComponent chooser (lastKnownProductCode);
    if (dialogs.runChooser (chooser, upgradeTexts::recoveryModelTitle, centreAround) != 1 ||
        chooser.getSelectedProductCode() == 0)
        return std::nullopt;
    return chooser.getSelectedProductCode();
}

int runRecoveryWizardDialogModal (ordo::midi::MidiPortLayer& ports, int lastKnownProductCode,
                                  juce::Component* centreAround)
{
    auto dialogs = createModalWizardDialogs();
    const auto productCode = confirmRecoveryModel (*dialogs, lastKnownProductCode, centreAround);
    // Declined before the wizard exists: not even its closing reset broadcast is sent.
    if (! productCode)
        return 0;

    FirmwareUpgradeComponent wizard ({ *productCode, true, false, currentWindowsVersionIndex() }, ports,
                                     std::move (dialogs));
    wizard.startRecovery (*productCode);
    return runModalDialog (wizard, wizard::titleWithStatus (Product (*productCode).getDisplayName()), centreAround,
                           [&wizard] { return ! wizard.isStepRunning(); });
}

} // namespace orlo
