#pragma once

#include <juce_core/juce_core.h>

/** The box that offers to finish an upgrade for a keyboard waiting in firmware-upgrade mode. */
namespace recoveryOffer
{
inline constexpr const char* title = "Unfinished Firmware Upgrade";
inline constexpr const char* text = "A keyboard is waiting in firmware-upgrade mode, most likely because an "
                                    "upgrade did not finish.\n\nDo you want to finish the upgrade now?";
inline constexpr const char* acceptButton = "Finish Upgrade";
inline constexpr const char* declineButton = "Not Now";
} // namespace recoveryOffer

/** Whether the bootloader port was there when the ports were last looked at. */
struct RecoveryOfferState
{
    bool bootloaderPortSeen = false;
};

struct RecoveryOfferDecision
{
    bool offer = false;
    RecoveryOfferState next;
};

/**
    The offer comes once each time a port that looks like the bootloader port appears (at start
    counts as appearing), and only when the user is not busy with an upgrade or an offer already:
    an appearance seen while busy is used up, since it is the upgrade's own doing or already offered.
*/
RecoveryOfferDecision decideRecoveryOffer (RecoveryOfferState state, const juce::StringArray& inputNames, bool busy);
