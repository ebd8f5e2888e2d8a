/*
 * Takes a keyboard left in its bootloader from the question of its model to a finished upgrade.
 * The first two tests stay with the question: the chooser component on its own, then the function
 * that shows it through scripted dialogs and passes a code, or nothing, to a callback. The last
 * test runs a whole wizard against a simulated controller that starts in bootloader mode. It then
 * compares the image the controller holds with the file that was loaded.
 */
#include "WizardTestSupport.h"

#include "simulator/SimulatedController.h"
#include "simulator/VirtualMidiBackend.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/wizard/DeviceSelectComponent.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"
#include "upgrader/wizard/ModelSelectComponent.h"
#include "upgrader/wizard/RecoveryWizard.h"

#include <gtest/gtest.h>

using namespace wizardtest;

TEST (ModelSelectComponent, PreselectsTheLastKnownModelAndWantsOneChosenOtherwise)
{
    orlo::ModelSelectComponent known (143);
    ASSERT_EQ (known.getModelBox().getNumItems(), 5);
    EXPECT_EQ (known.getModelBox().getItemText (0), "Tastrobox 3 Vint");
    EXPECT_EQ (known.getModelBox().getText(), "Tastrobox 5 Vint");
    EXPECT_EQ (known.getSelectedProductCode(), 143);
    EXPECT_TRUE (known.getOkButton().isEnabled());

    // The last item stands for 145, so 146 is the first code past the list. Like 0 and the unknown
    // code it selects nothing, and the selected code then reads 0.
    for (int unknown : { orlo::unknownProductCode, 0, 146 })
    {
        orlo::ModelSelectComponent chooser (unknown);
        EXPECT_EQ (chooser.getSelectedProductCode(), 0) << unknown;
        EXPECT_FALSE (chooser.getOkButton().isEnabled()) << unknown;
        // The synchronous notification runs the box's listeners before the call returns, so the
        // button can be checked without running the message loop.
        chooser.getModelBox().setSelectedItemIndex (4, juce::sendNotificationSync);
        EXPECT_EQ (chooser.getSelectedProductCode(), 145);
        EXPECT_TRUE (chooser.getOkButton().isEnabled());
    }
}

TEST (RecoveryWizard, TheModelQuestionGivesTheConfirmedCodeOrNothing)
{
    auto log = std::make_shared<DialogLog>();
    ScriptedDialogs dialogs (log);
    auto confirmRecoveryModel = [&dialogs] (int lastKnown)
    {
        // Starts as -1, which is neither a model code nor an empty answer, so a callback that did
        // not run before the return fails each comparison below.
        std::optional<int> answered = -1;
        orlo::confirmRecoveryModel (dialogs, lastKnown, nullptr, [&] (std::optional<int> code) { answered = code; });
        return answered;
    };

    EXPECT_EQ (confirmRecoveryModel (142), std::optional<int> (142));

    dialogs.onChooser = [] (juce::Component& chooser)
    {
        dynamic_cast<orlo::ModelSelectComponent&> (chooser).getModelBox().setSelectedItemIndex (
            4, juce::sendNotificationSync);
        return 1;
    };
    EXPECT_EQ (confirmRecoveryModel (142), std::optional<int> (145));

    dialogs.onChooser = [] (juce::Component&) { return 0; };
    // The preselected 142 must not leak out: a result of 0 drops the selection, while 1 confirms
    // it.
    EXPECT_EQ (confirmRecoveryModel (142), std::nullopt);

    // Nothing known and nothing chosen is no answer either.
    dialogs.onChooser = [] (juce::Component&) { return 1; };
    EXPECT_EQ (confirmRecoveryModel (orlo::unknownProductCode), std::nullopt);
    EXPECT_EQ (log->shown, juce::StringArray ({ "chooser|Finish The Upgrade", "chooser|Finish The Upgrade",
                                                "chooser|Finish The Upgrade", "chooser|Finish The Upgrade" }));
}

// The wizard for a keyboard that waits in its bootloader: Activate, Load File and Upgrade run as
// usual, and nothing asks the keyboard to switch modes.
TEST (RecoveryWizard, FinishesTheUpgradeOfAKeyboardWaitingInItsBootloader)
{
    ordo::midi::VirtualSetup setup;
    setup.startMode = ordo::simulator::SimulatedController::Mode::bootloader;
    auto layer = std::make_unique<ordo::midi::VirtualMidiBackend> (setup);
    // The backend stays owned by this test and outlives the wizard, so the pointer is still good
    // for the inspection at the end.
    auto* simulated = layer.get();

    juce::TemporaryFile imageFile (".bin");
    juce::MemoryBlock image (1300);
    // Byte 0 is 1, byte 1 is 12, byte 23 is 254 and byte 24 wraps to 9. The pattern repeats only
    // after 256 bytes, so most lost or shifted data shows in the final comparison.
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = (char) (i * 11 + 1);
    imageFile.getFile().replaceWithData (image.getData(), image.getSize());

    {
        auto log = std::make_shared<DialogLog>();
        auto dialogs = std::make_unique<ScriptedDialogs> (log);
        auto* script = dialogs.get();
        script->onChooseFile = [&] { return std::optional<juce::File> (imageFile.getFile()); };
        orlo::FirmwareUpgradeComponent wizard (orlo::WizardSettings { 141, false }, *layer, std::move (dialogs),
                                               std::make_unique<ScriptedFirmwareSource>());

        // The settings name 141, but the confirmed 143 has to win, here and in the handler below.
        // The first two steps are locked because the keyboard is already in its bootloader.
        wizard.startRecovery (143);
        EXPECT_EQ (wizard.getCurrentStep(), 1);
        EXPECT_EQ (wizard.getProduct().getCode(), 143);
        EXPECT_FALSE (wizard.getStepButton (0).isEnabled());
        EXPECT_FALSE (wizard.getStepButton (1).isEnabled());
        EXPECT_TRUE (wizard.getStepButton (2).isEnabled());

        // The chooser lists what is there: only the bootloader port, preselected.
        runStep (wizard, 2);
        ASSERT_EQ (wizard.getCurrentStep(), 2);
        EXPECT_EQ (wizard.getUpgradePortName(), "Orlo firmware upgrade");
        EXPECT_EQ (wizard.getHandler()->getProductCode(), 143);

        runStep (wizard, 3);
        ASSERT_EQ (wizard.getCurrentStep(), 3);
        runStep (wizard, 4);
        EXPECT_EQ (log->shown.strings.getLast(), "info|Firmware Upgrade Success|Your firmware has been upgraded!");
    }

    // The wizard is gone by now, but the controller may still be working through what it was sent.
    // Its image and mode count only once it is idle.
    ASSERT_TRUE (simulated->waitUntilIdle (5000));
    simulated->inspectController (
        [&] (const ordo::simulator::SimulatedController& controller)
        {
            EXPECT_EQ (controller.getMode(), ordo::simulator::SimulatedController::Mode::normal);
            EXPECT_EQ (juce::MemoryBlock (controller.getInstalledImage().data(), controller.getInstalledImage().size()),
                       image);
            EXPECT_TRUE (controller.getErrors().isEmpty()) << controller.getErrors().joinIntoString ("\n");
        });
}
