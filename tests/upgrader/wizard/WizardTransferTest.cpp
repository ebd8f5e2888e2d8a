/*
 * Runs the wizard's five steps in file mode against a simulated controller, once for each fault
 * plan, and checks the last dialog, the image the controller holds and the step the wizard ends
 * on. The simulated backend serves as the wizard's port layer, and scripted dialogs answer in
 * place of a user. The steps must run in order, each to its end, because the controller changes
 * its port on the way and the script's port choice is changed to match.
 */
#include "WizardTestSupport.h"

#include "simulator/SimulatedController.h"
#include "simulator/VirtualMidiBackend.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/DeviceSelectComponent.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include <gtest/gtest.h>

using namespace wizardtest;

namespace
{
/** The simulated controller behind the port layer for one test. */
struct ScopedSimulatedController
{
    explicit ScopedSimulatedController (const juce::String& faults)
    {
        ordo::midi::VirtualSetup setup;
        setup.faults = ordo::simulator::FaultPlan::parse (faults);
        backend = std::make_unique<ordo::midi::VirtualMidiBackend> (setup);
    }

    std::vector<juce::uint8> installedImage()
    {
        std::vector<juce::uint8> image;
        // The image is copied inside the callback, so the test compares its own copy and keeps no
        // reference to the controller.
        backend->inspectController ([&] (const ordo::simulator::SimulatedController& controller)
                                    { image = controller.getInstalledImage(); });
        return image;
    }

    std::unique_ptr<ordo::midi::VirtualMidiBackend> backend;
};

/** Picks the first port whose name contains the text, and confirms. */
std::function<int (juce::Component&)> pickPort (const juce::String& text)
{
    // The text is captured by value because the returned function outlives the argument.
    return [text] (juce::Component& chooser)
    {
        // A cast to a reference throws when the wizard shows some other chooser, so the test
        // cannot go on with the wrong one.
        auto& box = dynamic_cast<orlo::DeviceSelectComponent&> (chooser).getPortList();
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i).contains (text))
                box.setSelectedItemIndex (i, juce::sendNotificationSync);
        return 1;
    };
}
} // namespace

// Every step against the simulated controller, in file mode, with the outcome the user is shown.
TEST (WizardTransfer, FileModeUpgradeWritesTheImageOrReportsTheTransferText)
{
    struct Case
    {
        const char* faults;
        const char* shown;
        bool installed;
        int stepAfter;
    };
    // The table keeps only a raw pointer into this string, so it has to be a named variable that
    // lives as long as the table.
    const auto noReturn = juce::String ("warning|Firmware Upgrade Error|") + orlo::upgradeTexts::noReturnText;
    const Case cases[] = {
        { "", "info|Firmware Upgrade Success|Your firmware has been upgraded!", true, -1 },
        { "refuse-reset", "warning|Firmware Upgrade Error|Could not write new firmware", false, -1 },
        // Written whole, but the keyboard never shows its normal port again: no success, and
        // "Activate" stays on offer to finish it once it is back in its bootloader.
        { "no-return", noReturn.toRawUTF8(), true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.faults);
        ScopedSimulatedController simulated (c.faults);
        juce::TemporaryFile imageFile (".bin");
        juce::MemoryBlock image (1500);
        // 13 is odd, so the bytes (5, 18, 31, ...) take all 256 values before they repeat, and a
        // lost byte shows up in the comparison. 1500 is two blocks of 512 and a rest of 476, which
        // exercises a short last block.
        for (size_t i = 0; i < image.getSize(); ++i)
            image[i] = (char) (i * 13 + 5);
        imageFile.getFile().replaceWithData (image.getData(), image.getSize());

        auto log = std::make_shared<DialogLog>();
        auto dialogs = std::make_unique<ScriptedDialogs> (log);
        // Taken before the dialogs are moved into the wizard, so the answers can still be changed
        // between steps.
        auto* script = dialogs.get();
        script->onChooseFile = [&] { return std::optional<juce::File> (imageFile.getFile()); };
        juce::String progressDuringBox;
        orlo::FirmwareUpgradeComponent wizard (orlo::WizardSettings { 143, false }, *simulated.backend,
                                               std::move (dialogs), std::make_unique<ScriptedFirmwareSource>());
        // Runs after the message is logged and before its completion callback, so it catches the
        // bar as it stands while the box is up.
        script->onMessage = [&] { progressDuringBox = juce::String (wizard.getProgress(), 3); };

        script->onChooser = pickPort ("Tastrobox 5 Vint");
        runStep (wizard, 0);
        runStep (wizard, 1);
        // Later steps build on this one, so a failure here ends the whole test, remaining cases
        // included.
        ASSERT_EQ (wizard.getCurrentStep(), 1);

        // The controller has switched to its firmware-upgrade mode by now.
        script->onChooser = pickPort ("Orlo firmware upgrade");
        runStep (wizard, 2);
        ASSERT_EQ (wizard.getCurrentStep(), 2);
        runStep (wizard, 3);
        ASSERT_EQ (wizard.getCurrentStep(), 3);

        runStep (wizard, 4);

        EXPECT_EQ (log->shown.strings.getLast(), c.shown);
        // This covers "no-return" as well: the user gets a warning, yet the image must be complete
        // and the bar full.
        if (c.installed)
        {
            EXPECT_EQ (progressDuringBox, "1.000");
            const auto installed = simulated.installedImage();
            EXPECT_EQ (juce::MemoryBlock (installed.data(), installed.size()), image);
        }
        EXPECT_EQ (wizard.getCurrentStep(), c.stepAfter);
        EXPECT_FALSE (wizard.getHandler()->areDevicesOpen());
    }
}
