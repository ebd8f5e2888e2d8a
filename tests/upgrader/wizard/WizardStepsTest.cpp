/*
 * Table-driven checks of the functions behind the upgrade wizard: which step buttons are enabled,
 * what the buttons, instructions and titles say, how full the bar is, and where the children are
 * placed. No wizard component is built; each test passes plain values and compares what comes
 * back. Steps are counted from 0 here, and -1 as the completed step means that none has been done
 * yet.
 */
#include "upgrader/wizard/WizardSteps.h"
#include "upgrader/wizard/WizardLayout.h"

#include <gtest/gtest.h>

using namespace orlo::wizard;

TEST (WizardSteps, EnabledButtonsAndProgressFollowTheLastCompletedStep)
{
    struct Case
    {
        int completed;
        const char* enabled; // one character per button
        double progress;
    };
    // Completing step n enables the buttons 0 to n + 1 and fills (n + 1) / 5 of the bar: after
    // step 1 that is three buttons and 0.4. After step 4 no further button is left to enable, so
    // the row stays at five ones.
    const Case cases[] = {
        { -1, "10000", 0.0 }, { 0, "11000", 0.2 }, { 1, "11100", 0.4 },
        { 2, "11110", 0.6 },  { 3, "11111", 0.8 }, { 4, "11111", 1.0 },
    };

    for (const auto& c : cases)
    {
        // One character per button lets a single comparison cover the row, and a failure prints
        // the whole row. A different stepCount would change the length and fail too.
        juce::String enabled;
        for (int button = 0; button < stepCount; ++button)
            enabled << (isStepButtonEnabled (button, c.completed) ? "1" : "0");

        EXPECT_EQ (enabled, c.enabled) << "completed " << c.completed;
        EXPECT_DOUBLE_EQ (progressForCompletedStep (c.completed), c.progress) << "completed " << c.completed;
    }
}

TEST (WizardSteps, ButtonTextsAndInstructions)
{
    struct Case
    {
        int step;
        bool serverMode;
        const char* button;
        const char* instruction;
    };
    // Steps 5 and -1 lie just outside the valid range and pin the fallback: a fixed button text
    // and an empty instruction.
    const Case cases[] = {
        { 0, true, "Connect",
          "Please connect your Orlo device and click \"Connect\" button to create the connection." },
        { 1, true, "Erase", "Click \"Erase\" button to enter into \"Firmware upgrade mode\"." },
        { 2, false, "Activate", "Click \"Activate\" button to activate the \"Firmware upgrade mode\"." },
        { 3, true, "Select Version",
          "Click \"Select Version\", the process will automatically search for the most up to date firmware for "
          "your device at our website." },
        { 4, true, "Upgrade", "Click \"Upgrade\" to start the file upload process." },
        { 5, true, "Invalid Step", "" },
        { -1, false, "Invalid Step", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (stepButtonText (c.step, c.serverMode), c.button);
        EXPECT_EQ (stepInstruction (c.step, c.serverMode), c.instruction);
    }

    EXPECT_EQ (stepButtonText (3, false), "Load File");
    // Only the two ends are compared, so the address between them can change without breaking this
    // test.
    const auto fileInstruction = stepInstruction (3, false);
    EXPECT_TRUE (fileInstruction.startsWith ("Download the latest firmware on \"https://"));
    EXPECT_TRUE (fileInstruction.endsWith ("\", then click the \"Load File\" button to browse the firmware file."));
}

TEST (WizardSteps, TitlesAndTransferProgress)
{
    EXPECT_EQ (titleWithStatus (""), "Firmware Upgrade");
    EXPECT_EQ (titleWithStatus ("(3)"), "Firmware Upgrade: (3)");
    // The two flags act independently: the first adds a full stop, and the second, when false,
    // adds " [M]". All four combinations are covered.
    EXPECT_EQ (titleForModes (false, true), "Firmware Upgrade");
    EXPECT_EQ (titleForModes (true, true), "Firmware Upgrade.");
    EXPECT_EQ (titleForModes (false, false), "Firmware Upgrade [M]");
    EXPECT_EQ (titleForModes (true, false), "Firmware Upgrade. [M]");

    // The upload fills the last fifth of the bar: 512 of 1003 bytes gives 0.8 + 0.2 * 512 / 1003,
    // about 0.902.
    EXPECT_DOUBLE_EQ (upgradeProgress (0, 1003), 0.8);
    EXPECT_DOUBLE_EQ (upgradeProgress (512, 1003), 0.8 + 0.2 * 512.0 / 1003.0);
    // The last block of an image that is not a multiple of 512 bytes counts past the end: a full bar.
    EXPECT_DOUBLE_EQ (upgradeProgress (1024, 1003), 1.0);
    // A total of 0 must not be divided by; the bar stays where the upload begins.
    EXPECT_DOUBLE_EQ (upgradeProgress (5, 0), 0.8);
}

TEST (WizardLayout, WizardChildrenAtTheBuiltWidth)
{
    const auto layout = layoutWizard (wizardWidth);

    struct Case
    {
        const char* what;
        juce::Rectangle<int> actual, expected;
    };
    // Columns are 96 pixels apart (17 to 401 over four steps) and text rows 56 apart. The note
    // takes the row between steps 1 and 2, so caption 2 is at 130 + 2 * 56 = 242.
    const Case cases[] = {
        { "status", layout.status, { 0, 10, 514, 20 } },
        { "progress bar", layout.progressBar, { 40, 36, 434, 24 } },
        { "title 1", layout.stepTitles[0], { 17, 66, 90, 20 } },
        { "title 5", layout.stepTitles[4], { 401, 66, 90, 20 } },
        { "button 1", layout.stepButtons[0], { 17, 92, 90, 20 } },
        { "button 5", layout.stepButtons[4], { 401, 92, 90, 20 } },
        { "caption 1", layout.stepCaptions[0], { 17, 130, 70, 20 } },
        { "text 1", layout.stepTexts[0], { 93, 130, 407, 50 } },
        { "note caption", layout.noteCaption, { 17, 186, 70, 20 } },
        { "note text", layout.noteText, { 93, 186, 407, 50 } },
        { "caption 2", layout.stepCaptions[1], { 17, 242, 70, 20 } },
        { "text 5", layout.stepTexts[4], { 93, 410, 407, 50 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;

    EXPECT_LE (layout.stepTexts[4].getBottom(), wizardHeight);
}

TEST (WizardLayout, ChooserAtTheBuiltSize)
{
    const auto layout = layoutChooser (chooserWidth, chooserHeight);
    EXPECT_EQ (layout.comboBox, juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (layout.okButton, juce::Rectangle<int> (90, 160, 100, 30));
    EXPECT_EQ (layout.cancelButton, juce::Rectangle<int> (190, 160, 100, 30));
}
