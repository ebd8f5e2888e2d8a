#include "editor/ContentComponent.h"

#include "editor/ControllerPorts.h"
#include "editor/KeyboardFollowing.h"
#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "upgrader/core/ProductTable.h"

// The panel and the ports as they come and go while it runs: keyboards plugged in or out, and
// a keyboard that waits in firmware-upgrade mode for its upgrade to be finished.

void ContentComponent::portListChanged()
{
    const auto followUp = followConnectedKeyboard (
        { link.getOutputDeviceName(), deviceChosenWithConnect, modelChosenByUser }, ports.getOutputNames());
    link.setOutputDeviceName (followUp.selectedName);
    if (followUp.adoptProduct)
        adoptDetectedProduct();
    listenToKeyboard();

    offerRecoveryIfWaiting();
}

void ContentComponent::offerRecoveryIfWaiting()
{
    const auto decision =
        decideRecoveryOffer (recoveryOfferState, ports.getInputNames(), upgradeWizardOpen || recoveryOfferShowing);
    recoveryOfferState = decision.next;
    if (! decision.offer)
        return;

    recoveryOfferShowing = true;
    dialogs->offerRecovery (
        [safe = juce::Component::SafePointer<ContentComponent> (this)] (bool accepted)
        {
            if (safe == nullptr)
                return;
            safe->recoveryOfferShowing = false;
            if (accepted)
                safe->finishInterruptedUpgrade();
        });
}

void ContentComponent::finishInterruptedUpgrade()
{
    upgradeWizardOpen = true;
    dialogs->openRecoveryWizard (link.getPid(), *this, wizardClosed());
}

std::function<void()> ContentComponent::wizardClosed()
{
    return [safe = juce::Component::SafePointer<ContentComponent> (this)]
    {
        if (safe != nullptr)
            safe->upgradeWizardOpen = false;
    };
}

void ContentComponent::whenNoUpgradeStepRuns (std::function<void()> action)
{
    dialogs->whenNoUpgradeStepRuns (std::move (action));
}

void ContentComponent::listenToKeyboard()
{
    // Empty while the keyboard's port is gone (unplugged, or in firmware-upgrade mode): the
    // monitor closes the dead port and opens it afresh when it is back.
    monitor.listenTo (findInputPortNameFor (ports, link.getOutputDeviceName()));
}
