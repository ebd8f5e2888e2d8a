/*
 * Supplies the wizard's wording as compile-time constants, laid out roughly in the order a user
 * meets them: warning, choice of device and file, errors, result, recovery. The literals are plain
 * ASCII, which juce::String expects when it is built straight from a const char*; a character
 * beyond that would need fromUTF8 wherever the text is used.
 */
#pragma once

// The fixed texts the upgrade wizard shows, kept together so that the wizard's steps, the
// command-line tool's upgrade command and the tests share one spelling.
namespace orlo::upgradeTexts
{
inline constexpr const char* wizardTitle = "Firmware Upgrade";

inline constexpr const char* warningTitle = "Firmware Upgrader about to start";
// Adjacent literals join into one string, so the breaks on screen come only from the \n marks, not
// from the source lines.
inline constexpr const char* warningText =
    "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\n\n"
    "- Connect ONLY the device you want to update\n- Make sure the power supply is connected (if any)\n"
    "- Connect device directly to computer (no hub)\n- Do not touch device during firmware update";

inline constexpr const char* initialStatus = "Upgrade Progress";
inline constexpr const char* noteCaption = "Note:";
// The source line splits inside the device name; the space after "Audio" keeps it whole.
inline constexpr const char* noteText =
    "If your connected Orlo product model name does not appear on the pull-down menu, select \"USB Audio "
    "Device\" as the MIDI In/Out device";

inline constexpr const char* chooseDeviceTitle = "Choose Your Orlo Device";
inline constexpr const char* chooseVersionTitle = "Firmware Version";
inline constexpr const char* chooseFileTitle = "Choose The Firmware File";
// Selects by extension alone; whether a name suits the product is a separate test,
// firmwareFileMatchesProduct.
inline constexpr const char* firmwareFilePattern = "*.bin";

inline constexpr const char* alreadyInUpgradeMode =
    "It looks like your device is already in firmware upgrade mode. \nPlease turn off and turn on the device "
    "and try again.";
inline constexpr const char* notUpgradable = "This device is not able to be upgraded by this software.";

inline constexpr const char* wrongPortTitle = "Step 3";
// Repeats the value of upgradePortName, which the user sees as the port's name. A change there
// must be made here and in noReturnText as well.
inline constexpr const char* wrongPortText = "Please select the unit \"Orlo firmware upgrade\"";
inline constexpr const char* openFailedTitle = "Midi Device";
// Ends in a colon and a space, so a device name can be appended directly.
inline constexpr const char* openFailedText = "Could not open the selected MIDI input device: ";

inline constexpr const char* downloadFailedTitle = "Firmware Donwload";
inline constexpr const char* downloadFailedText = "Could not download firmware file";
inline constexpr const char* loadFileTitle = "Load File";
inline constexpr const char* wrongFirmwareText = "Not the matching firmware!";

inline constexpr const char* successTitle = "Firmware Upgrade Success";
// The same words open transferTexts::powerCycle, which goes on to ask for a power cycle; the two
// are separate literals, so reword them together.
inline constexpr const char* successText = "Your firmware has been upgraded!";
inline constexpr const char* errorTitle = "Firmware Upgrade Error";

// The transfer ended well, but the keyboard never showed its normal ports again.
inline constexpr const char* noReturnText =
    "The keyboard did not come back after the upgrade. Switch it off and on again, or unplug it and plug it "
    "back in. If it then shows only the \"Orlo firmware upgrade\" port, upgrade again on that port to finish.";

// Finishing an upgrade for a keyboard that waits in firmware-upgrade mode.
inline constexpr const char* recoveryModelTitle = "Finish The Upgrade";
inline constexpr const char* recoveryModelQuestion = "Which keyboard is waiting in firmware-upgrade mode?";
inline constexpr const char* recoveryNoModelText = "(choose the model)";

// Version and build are typed into the text, so a new release number has to be entered here by
// hand.
inline constexpr const char* aboutTitle = "\n \nOrlo Firmware Upgrader\n\nV1.27  Build 65";
inline constexpr const char* aboutText = "Copyright (c) 2009-2026 Orlotech Sound. All rights reserved.";
} // namespace orlo::upgradeTexts
