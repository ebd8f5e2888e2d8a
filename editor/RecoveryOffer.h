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

/** The question before quitting while a keyboard waits in firmware-upgrade mode. */
namespace quitWhileWaiting
{
inline constexpr const char* title = "Keyboard in Firmware-Upgrade Mode";
inline constexpr const char* text =
    "A keyboard is waiting in firmware-upgrade mode and its upgrade is not finished. If you quit now, the "
    "keyboard can stay in firmware-upgrade mode, where it plays nothing.\n\nTo recover it, start the editor "
    "again with the keyboard connected and choose \"Finish Upgrade\" when the editor offers it (or run "
    "\"Firmware Upgrade\" again).\n\nQuit anyway?";
inline constexpr const char* quitButton = "Quit";
inline constexpr const char* stayButton = "Cancel";
} // namespace quitWhileWaiting

/** Whether any of these input ports is a keyboard's in firmware-upgrade mode. */
bool isKeyboardWaitingInUpgradeMode (const juce::StringArray& inputNames);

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
