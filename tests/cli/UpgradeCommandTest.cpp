#include "cli/Commands.h"
#include "simulator/SimulatedController.h"
#include "simulator/VirtualMidiBackend.h"
#include "support/FakePortLayer.h"
#include "upgrader/core/FirmwareTransfer.h"

#include <gtest/gtest.h>

namespace
{
TEST (UpgradeCommand, UpgradesTheSimulatedControllerOrReportsTheFailure)
{
    struct Case
    {
        const char* faults;
        const char* port;
        int exitStatus;
        bool installed;
        bool normalModeAfter; // the release broadcast resets the bootloader, unless it refuses resets
    };
    const Case cases[] = {
        { "", "Tastrobox 3 Vint", 0, true, true },
        { "refuse-reset", "Tastrobox 3 Vint", 1, false, false },
        { "", "Some Other Keyboard", 1, false, true }, // no product from the name, none given
    };

    juce::TemporaryFile imageFile (".bin");
    juce::MemoryBlock image (1500);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = (char) (i % 200);
    ASSERT_TRUE (imageFile.getFile().replaceWithData (image.getData(), image.getSize()));

    for (auto& c : cases)
    {
        orlo::windowsVersionIndex() = 0; // no pacing pauses: keeps the test short
        ordo::midi::VirtualSetup setup;
        setup.deviceName = "Tastrobox 3 Vint";
        setup.extraPorts = { "Some Other Keyboard" };
        setup.faults = ordo::simulator::FaultPlan::parse (c.faults);
        auto backend = std::make_unique<ordo::midi::VirtualMidiBackend> (setup);
        auto* simulated = backend.get();
        ordo::midi::setPortLayer (std::move (backend));

        auto args = ordo::cli::Arguments::parse ({ imageFile.getFile().getFullPathName(), "--port", c.port },
                                                 { "port", "product" });
        ASSERT_TRUE (args.has_value());
        EXPECT_EQ (ordo::cli::runUpgrade (*args), c.exitStatus) << c.faults << " " << c.port;

        simulated->waitUntilIdle (5000);
        simulated->inspectController (
            [&] (const ordo::simulator::SimulatedController& controller)
            {
                EXPECT_EQ (controller.getMode() == ordo::simulator::SimulatedController::Mode::normal,
                           c.normalModeAfter)
                    << c.faults;
                auto& installed = controller.getInstalledImage();
                EXPECT_EQ (installed.size() == image.getSize() &&
                               std::memcmp (installed.data(), image.getData(), image.getSize()) == 0,
                           c.installed)
                    << c.faults;
            });
        ordo::midi::setPortLayer (nullptr);
    }
}
} // namespace

namespace
{
TEST (UpgradeCommand, AnImageThatCannotBeWrittenIsRefusedBeforeAnythingIsSent)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    auto imageOfSize = [&folder] (int size)
    {
        auto file = folder.getFile().getChildFile ("image-" + juce::String (size) + ".bin");
        juce::MemoryBlock bytes ((size_t) size, true);
        if (size == 0)
            file.create(); // writing no bytes would not make the file
        else
            file.replaceWithData (bytes.getData(), bytes.getSize());
        return file.getFullPathName();
    };

    struct Case
    {
        juce::String image;
        const char* why;
    };
    const Case cases[] = {
        { imageOfSize (100), "100 bytes" },
        { imageOfSize (511), "511 bytes" },
        { imageOfSize (0), "0 bytes" },
        { imageOfSize (63488), "63488 bytes or more" },
        { folder.getFile().getChildFile ("missing.bin").getFullPathName(), "no such file" },
        { folder.getFile().getFullPathName(), "no such file" }, // a folder is no image
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.image);
        // A keyboard and its bootloader port both present: an early request would be seen here.
        auto layer = std::make_unique<ordo::test::FakePortLayer> (
            juce::StringArray { "Tastrobox 3 Vint", "Orlo firmware upgrade" },
            juce::StringArray { "Tastrobox 3 Vint", "Orlo firmware upgrade" });
        auto sent = layer->sent;
        ordo::midi::setPortLayer (std::move (layer));

        auto args = ordo::cli::Arguments::parse ({ c.image, "--port", "Tastrobox 3 Vint" }, { "port", "product" });
        ASSERT_TRUE (args.has_value());
        ::testing::internal::CaptureStderr();
        const auto status = ordo::cli::runUpgrade (*args);
        const juce::String err (::testing::internal::GetCapturedStderr());

        EXPECT_EQ (status, 1);
        EXPECT_TRUE (err.startsWith (orlo::transferText::wrongFile)) << err;
        EXPECT_TRUE (err.contains (c.why)) << err;
        EXPECT_TRUE (sent->empty()) << ordo::test::FakePortLayer::linesOf (*sent).joinIntoString ("\n");
        ordo::midi::setPortLayer (nullptr);
    }
}
} // namespace

namespace
{
TEST (UpgradeCommand, ProgressStopsAtAHundredPercentForAnImageOfPartBlocks)
{
    juce::TemporaryFile imageFile (".bin");
    juce::MemoryBlock image (600, true); // one whole block and a part
    ASSERT_TRUE (imageFile.getFile().replaceWithData (image.getData(), image.getSize()));

    orlo::windowsVersionIndex() = 0;
    ordo::midi::VirtualSetup setup;
    setup.deviceName = "Tastrobox 3 Vint";
    ordo::midi::setPortLayer (std::make_unique<ordo::midi::VirtualMidiBackend> (setup));

    auto args = ordo::cli::Arguments::parse ({ imageFile.getFile().getFullPathName(), "--port", "Tastrobox 3 Vint" },
                                             { "port", "product" });
    ASSERT_TRUE (args.has_value());
    ::testing::internal::CaptureStdout();
    const auto status = ordo::cli::runUpgrade (*args);
    const juce::String out (::testing::internal::GetCapturedStdout());
    ordo::midi::setPortLayer (nullptr);

    ASSERT_EQ (status, 0) << out;
    juce::StringArray progress;
    for (const auto& line : juce::StringArray::fromLines (out))
        if (line.startsWith ("Progress: "))
            progress.add (line);
    ASSERT_FALSE (progress.isEmpty());
    for (const auto& line : progress)
        EXPECT_LE (line.fromFirstOccurrenceOf (" ", false, false).getDoubleValue(), 100.0) << line;
    EXPECT_EQ (progress[progress.size() - 1], "Progress: 100.0%");
}
} // namespace
