/*
 * Runs the real MidiInputHandler upgrade against a simulated controller and compares the installed
 * image with the firmware file byte for byte. A request sent to the normal port first moves the
 * controller into its bootloader, whose port the handler then opens. Owner records what the
 * handler reports, and the backend is inspected once the transfer is over.
 */
#include "simulator/ProtocolBytes.h"
#include "simulator/SimulatedController.h"
#include "simulator/VirtualMidiBackend.h"
#include "upgrader/core/MidiInputHandler.h"

#include <gtest/gtest.h>

using namespace ordo;

namespace
{
struct Owner : orlo::UpgradeOwner
{
    int getProductCode() const override { return 141; }
    // Keeps just the latest pair, while the status texts pile up in order.
    void setUpgradeProgress (int value, int total) override { lastProgress = { value, total }; }
    void setStatusText (const juce::String& text) override { statuses.add (text); }

    std::pair<int, int> lastProgress;
    juce::StringArray statuses;
};
} // namespace

// The program's own transfer, on the message thread, against the simulated bootloader behind the port layer.
TEST (UpgradeAgainstSimulator, TheInstalledImageIsExactlyTheFile)
{
    // Declared first so that the file, which JUCE deletes in the destructor, exists for as long as
    // the handler may read it.
    juce::TemporaryFile file (".bin");
    auto image = test::sequentialData (1000, 9);
    ASSERT_TRUE (file.getFile().replaceWithData (image.data(), image.size()));

    midi::VirtualSetup setup;
    setup.deviceName = "Tastrobox 3 Vint";
    midi::VirtualMidiBackend layer (setup);
    // The handler looks for the bootloader's port, so the switch has to happen before it opens its
    // devices.
    layer.openOutput ("Tastrobox 3 Vint")->sendMessageNow (test::toMidi (test::upgradeRequest (141)));
    ASSERT_EQ (layer.getInputNames(), juce::StringArray ("Orlo firmware upgrade"));

    // Outlives the handler, which reports to it by reference.
    Owner owner;
    {
        orlo::MidiInputHandler handler (owner, layer, orlo::notWindows);
        handler.openDevices ("Orlo firmware upgrade");
        ASSERT_TRUE (handler.areDevicesOpen());
        handler.loadFirmwareFile (file.getFile());
        auto result = handler.upgradeFirmware();
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        handler.closeDevices();
    }

    EXPECT_EQ (owner.statuses.joinIntoString ("|"), "Connecting...|Erasing...|Installing...|Resetting...");
    // Progress counts whole blocks: two blocks of 512 make 1024, which passes the total of 1003.
    // An owner therefore has to cope with a value above its total.
    EXPECT_EQ (owner.lastProgress, std::make_pair (1024, 1003));
    layer.inspectController (
        [&] (const simulator::SimulatedController& controller)
        {
            EXPECT_EQ (controller.getMode(), simulator::SimulatedController::Mode::normal);
            // Equality covers the length too: the 1000 bytes come back without the filling of the
            // second block.
            EXPECT_EQ (controller.getInstalledImage(), image);
            EXPECT_EQ (controller.getBootloader().getBlocksWritten(), 2);
            EXPECT_TRUE (controller.getErrors().isEmpty()) << controller.getErrors().joinIntoString ("\n");
        });
    EXPECT_TRUE (layer.waitUntilIdle (10000));
    EXPECT_EQ (layer.getInputNames(), juce::StringArray ("Tastrobox 3 Vint"));
}
