/*
 * Holds the wizard's wording and step arithmetic as functions of step number and mode, with no
 * state of their own. Steps count from 0, and -1 stands for none completed, which the enabling and
 * progress rules rely on.
 */
#include "upgrader/wizard/WizardSteps.h"

#include "resources/MakerIdentity.h"
#include "upgrader/core/UpgradeTexts.h"

namespace orlo::wizard
{

juce::String stepButtonText (int step, bool serverMode)
{
    switch (step)
    {
        case connectStep:
            return "Connect";
        case eraseStep:
            return "Erase";
        case activateStep:
            return "Activate";
        case firmwareStep:
            return serverMode ? "Select Version" : "Load File";
        case upgradeStep:
            return "Upgrade";
        default:
            return "Invalid Step";
    }
}

juce::String stepInstruction (int step, bool serverMode)
{
    // Quoting the caption from stepButtonText keeps instruction and button in agreement. The
    // firmware step writes its captions out, so a change to those has to be made in both
    // functions.
    const auto button = stepButtonText (step, serverMode);

    switch (step)
    {
        case connectStep:
            return "Please connect your Orlo device and click \"" + button + "\" button to create the connection.";
        case eraseStep:
            return "Click \"" + button + "\" button to enter into \"Firmware upgrade mode\".";
        case activateStep:
            return "Click \"" + button + "\" button to activate the \"Firmware upgrade mode\".";
        case firmwareStep:
            if (serverMode)
                return "Click \"Select Version\", the process will automatically search for the most up to date "
                       "firmware for your device at our website.";
            return juce::String ("Download the latest firmware on \"") + ordo::identity::makerWebSite +
                   "\", then click the \"Load File\" button to browse the firmware file.";
        case upgradeStep:
            return "Click \"" + button + "\" to start the file upload process.";
        default:
            return {};
    }
}

bool isStepButtonEnabled (int button, int completedStep)
{
    // With nothing completed (-1) only button 0 is enabled; after step 1, buttons 0 to 2 are.
    return button <= completedStep + 1;
}

double progressForCompletedStep (int completedStep)
{
    if (completedStep < 0)
        return 0.0;
    // The cast avoids integer division, which would give 0 until the last step. Completing step 3
    // gives 4 / 5 = 0.8, leaving the last fifth to the transfer.
    return (completedStep + 1) / (double) stepCount;
}

juce::String titleWithStatus (const juce::String& status)
{
    juce::String title (upgradeTexts::wizardTitle);
    if (status.isNotEmpty())
        title << ": " << status;
    return title;
}

// The marks are independent: test mode together with file mode appends ". [M]".
juce::String titleForModes (bool testMode, bool serverMode)
{
    juce::String title (upgradeTexts::wizardTitle);
    if (testMode)
        title << ".";
    if (! serverMode)
        title << " [M]";
    return title;
}

} // namespace orlo::wizard
