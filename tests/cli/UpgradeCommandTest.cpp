/*
 * Runs firmware upgrades against a simulated controller and checks the exit status, the printed
 * text and the image that ends up installed. Faults given as text make the controller refuse,
 * vanish or stay away at a chosen point. Cases in which nothing may be sent use a fake layer's log
 * or a capture file instead. Several tests run more than one upgrade on the same simulated
 * keyboard, so there the order of the runs is part of what is tested. The upgrade works in the
 * background of the simulation, hence the waits before its state is inspected.
 */
#include "cli/Commands.h"
#include "cli/ToolContext.h"
#include "midi/CapturingPortLayer.h"
#include "simulator/SimulatedController.h"
#include "simulator/VirtualMidiBackend.h"
#include "support/FakePortLayer.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/KeyboardReturn.h"
#include "upgrader/core/UpgradeTexts.h"

#include <gtest/gtest.h>

namespace
{
TEST (UpgradeCommand, UpgradesTheSimulatedControllerOrReportsTheFailure)
{
    // One context serves all cases. Each puts in its own backend, so a controller left in its
    // bootloader does not affect the next.
    ordo::test::ToolContext tool;
    struct Case
    {
        const char* faults;
        const char* port;
        int exitStatus;
        // True only if the complete image is in place. A partly written one counts as not
        // installed.
        bool installed;
        bool normalModeAfter; // the release broadcast resets the bootloader, unless it refuses resets
    };
    // Blocks are counted from 0, so "refuse-block:1" fails on the second, after the first has been
    // written. In the last case the port does exist, as an extra port of the setup, so the failure
    // comes from the unknown product and the keyboard stays in normal mode.
    const Case cases[] = {
        { "", "Tastrobox 3 Vint", 0, true, true },
        { "refuse-reset", "Tastrobox 3 Vint", 1, false, false },
        // Erased and half written: a reset would start that image, so the keyboard is left waiting.
        { "refuse-block:1", "Tastrobox 3 Vint", 1, false, false },
        { "", "Some Other Keyboard", 1, false, true }, // no product from the name, none given
    };

    juce::TemporaryFile imageFile (".bin");
    juce::MemoryBlock image (1500);
    // The values run from 0 to 199 and then start again. A blank image could not show bytes that
    // were written in the wrong place.
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = (char) (i % 200);
    ASSERT_TRUE (imageFile.getFile().replaceWithData (image.getData(), image.getSize()));

    for (auto& c : cases)
    {
        ordo::midi::VirtualSetup setup;
        setup.deviceName = "Tastrobox 3 Vint";
        setup.extraPorts = { "Some Other Keyboard" };
        setup.faults = ordo::simulator::FaultPlan::parse (c.faults);
        auto backend = std::make_unique<ordo::midi::VirtualMidiBackend> (setup);
        // Valid until the next case replaces the ports, which destroys this backend.
        auto* simulated = backend.get();
        tool.usePorts (std::move (backend));

        auto args = ordo::cli::Arguments::parse ({ imageFile.getFile().getFullPathName(), "--port", c.port },
                                                 { "port", "product" });
        ASSERT_TRUE (args.has_value());
        // Calls the command's own function with words that are already parsed, so the name
        // "upgrade" is not among them.
        EXPECT_EQ (ordo::cli::runUpgrade (*args, tool.forRun()), c.exitStatus) << c.faults << " " << c.port;

        simulated->waitUntilIdle (5000);
        simulated->inspectController (
            [&] (const ordo::simulator::SimulatedController& controller)
            {
                // Compares two truth values, so one check covers both the cases that must end in
                // normal mode and those that must not.
                EXPECT_EQ (controller.getMode() == ordo::simulator::SimulatedController::Mode::normal,
                           c.normalModeAfter)
                    << c.faults;
                auto& installed = controller.getInstalledImage();
                // The sizes are compared first, so memcmp runs only when both buffers hold the
                // same number of bytes.
                EXPECT_EQ (installed.size() == image.getSize() &&
                               std::memcmp (installed.data(), image.getData(), image.getSize()) == 0,
                           c.installed)
                    << c.faults;
            });
    }
}

TEST (UpgradeCommand, AnImageThatCannotBeWrittenIsRefusedBeforeAnythingIsSent)
{
    ordo::test::ToolContext tool;
    // Only the unique path is wanted here. A folder is made at it, to hold the images and to serve
    // as a case itself.
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    auto imageOfSize = [&folder] (int size)
    {
        auto file = folder.getFile().getChildFile ("image-" + juce::String (size) + ".bin");
        // The contents are all zero, as size alone decides these cases.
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
    // The sizes lie on both sides of the accepted range. 511 is still too small, and 63488 is
    // already too large, so the upper bound itself is excluded; its message says "or more". A
    // missing file and a folder get the same reason.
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
        // Fetched before the layer is moved into the tool, to be read once the command has
        // returned.
        auto sent = layer->sent;
        tool.usePorts (std::move (layer));

        auto args = ordo::cli::Arguments::parse ({ c.image, "--port", "Tastrobox 3 Vint" }, { "port", "product" });
        ASSERT_TRUE (args.has_value());
        ::testing::internal::CaptureStderr();
        const auto status = ordo::cli::runUpgrade (*args, tool.forRun());
        const juce::String err (::testing::internal::GetCapturedStderr());

        EXPECT_EQ (status, 1);
        // The message opens with the general text for a wrong file, and the particular reason
        // follows somewhere after it.
        EXPECT_TRUE (err.startsWith (orlo::transferTexts::wrongFile)) << err;
        EXPECT_TRUE (err.contains (c.why)) << err;
        // The file must be checked before the first request. A keyboard that had already been sent
        // to its bootloader would be stranded by a file that cannot be written. On failure the log
        // is printed line by line.
        EXPECT_TRUE (sent->empty()) << ordo::test::FakePortLayer::linesOf (*sent).joinIntoString ("\n");
    }
}

TEST (UpgradeCommand, ProgressStopsAtAFullBar)
{
    ordo::test::ToolContext tool;
    // 1000 bytes take two blocks: the last one counts past the end of the image.
    juce::TemporaryFile imageFile (".bin");
    juce::MemoryBlock image (1000, true);
    ASSERT_TRUE (imageFile.getFile().replaceWithData (image.getData(), image.getSize()));

    ordo::midi::VirtualSetup setup;
    setup.deviceName = "Tastrobox 3 Vint";
    tool.usePorts (std::make_unique<ordo::midi::VirtualMidiBackend> (setup));

    auto args = ordo::cli::Arguments::parse ({ imageFile.getFile().getFullPathName(), "--port", "Tastrobox 3 Vint" },
                                             { "port", "product" });
    ASSERT_TRUE (args.has_value());
    testing::internal::CaptureStdout();
    const auto status = ordo::cli::runUpgrade (*args, tool.forRun());
    // The whole output is kept as lines, because the progress is mixed with other messages.
    const auto printed = juce::StringArray::fromLines (testing::internal::GetCapturedStdout());

    ASSERT_EQ (status, 0);
    juce::StringArray progress;
    for (const auto& line : printed)
        if (line.startsWith ("Progress: "))
            progress.add (line);
    // The transfer itself fills the last fifth of the bar. The figures fit blocks of 512 bytes:
    // after the first, 80 + 20 * 512 / 1000 = 90.24, shown as 90.2. The second brings the count to
    // 1024 of 1000 bytes, which would be 100.48, so it has to be held at 100.0.
    EXPECT_EQ (progress.joinIntoString ("|"),
               "Progress: 80.0%|Progress: 80.0%|Progress: 80.0%|Progress: 90.2%|Progress: 100.0%");
}
} // namespace

namespace
{
/** A simulated "Tastrobox 5 Vint" behind a capture, as the process-wide port layer for one test. */
struct RecoveryBench
{
    // Declared before the temporary files and so destroyed after them. The destructor therefore
    // takes the ports out explicitly.
    ordo::test::ToolContext tool;

    explicit RecoveryBench (const char* faults, ordo::simulator::SimulatedController::Mode startMode)
    {
        // The device name is left at its default, which is the keyboard named above.
        ordo::midi::VirtualSetup setup;
        setup.faults = ordo::simulator::FaultPlan::parse (faults);
        setup.startMode = startMode;
        auto backend = std::make_unique<ordo::midi::VirtualMidiBackend> (setup);
        // Taken before the capture wraps the backend. Tests use it to plug the keyboard in and to
        // look at the controller.
        simulated = backend.get();
        tool.usePorts (std::make_unique<ordo::midi::CapturingPortLayer> (std::move (backend), capture.getFile()));

        juce::MemoryBlock bytes (1500);
        // The values climb by 7 and wrap at a byte: index 0 gives 3, index 1 gives 10, and index
        // 37 gives 262, stored as 6.
        for (size_t i = 0; i < bytes.getSize(); ++i)
            bytes[i] = (char) (i * 7 + 3);
        image = bytes;
        imageFile.getFile().replaceWithData (image.getData(), image.getSize());
        // The first 100 bytes of the same image, which is below the accepted size. It serves as
        // the wrong file.
        tinyImageFile.getFile().replaceWithData (image.getData(), 100);
    }

    // Runs before the members are destroyed, so the capturing layer is gone by the time its file
    // is deleted.
    ~RecoveryBench() { tool.usePorts (nullptr); }

    int upgrade (const juce::StringArray& words)
    {
        // Words that cannot be parsed give -1, which matches none of the statuses the tests
        // expect.
        auto args = ordo::cli::Arguments::parse (words, { "port", "product" });
        return args ? ordo::cli::runUpgrade (*args, tool.forRun()) : -1;
    }

    /** The keyboard is back in normal mode with exactly the image installed. */
    void expectInstalled()
    {
        // A failure here leaves this function only. The calling test goes on.
        ASSERT_TRUE (simulated->waitUntilIdle (5000));
        simulated->inspectController (
            [&] (const ordo::simulator::SimulatedController& controller)
            {
                EXPECT_EQ (controller.getMode(), ordo::simulator::SimulatedController::Mode::normal);
                const auto& installed = controller.getInstalledImage();
                // Comparing memory blocks covers the size as well as the contents.
                EXPECT_EQ (juce::MemoryBlock (installed.data(), installed.size()), image);
            });
    }

    bool anyUpgradeModeRequestSent() const
    {
        // The tab ties the match to the start of a captured message, and the bytes after this
        // prefix are left open. The capture grows over the life of the bench, so a negative answer
        // covers all runs so far.
        return capture.getFile().loadFileAsString().contains ("\tF0 1D 03 01 0F");
    }

    juce::TemporaryFile capture { ".txt" }, imageFile { ".bin" }, tinyImageFile { ".bin" };
    juce::MemoryBlock image;
    // Not owned: the backend belongs to the layer inside the tool and lives until the ports are
    // changed.
    ordo::midi::VirtualMidiBackend* simulated = nullptr;
};

constexpr auto startNormal = ordo::simulator::SimulatedController::Mode::normal;
constexpr auto startInBootloader = ordo::simulator::SimulatedController::Mode::bootloader;
} // namespace

TEST (UpgradeCommand, AKeyboardWaitingInItsBootloaderIsUpgradedAtOnceWithTheProductGiven)
{
    // The controller starts in its bootloader, where its port is called "Orlo firmware upgrade".
    RecoveryBench bench ("", startInBootloader);
    const auto image = bench.imageFile.getFile().getFullPathName();

    // The port does not say which keyboard it is, and nothing is sent before that is known.
    EXPECT_EQ (bench.upgrade ({ image, "--port", "Orlo firmware upgrade" }), 2);
    // The product is given this time, so the refusal is due to the image: status 1, where the
    // missing product above gave 2.
    EXPECT_EQ (bench.upgrade ({ bench.tinyImageFile.getFile().getFullPathName(), "--port", "Orlo firmware upgrade",
                                "--product", "143" }),
               1);
    // Covers both refusals at once. It has to come before the successful run, which fills the
    // capture.
    EXPECT_EQ (bench.capture.getFile().getSize(), 0);

    EXPECT_EQ (bench.upgrade ({ image, "--port", "Orlo firmware upgrade", "--product", "143" }), 0);
    // The keyboard is already in its bootloader, so the tool must go straight to the transfer
    // without asking for the change of mode.
    EXPECT_FALSE (bench.anyUpgradeModeRequestSent());
    bench.expectInstalled();
}

TEST (UpgradeCommand, ATransferCutOffIsFinishedOnceTheKeyboardIsPluggedInAgain)
{
    // The keyboard disappears after the first block, which leaves an incomplete image in it.
    RecoveryBench bench ("unplug-after-block:0", startNormal);
    const auto image = bench.imageFile.getFile().getFullPathName();

    // A wrong image stops the tool before the keyboard leaves its normal mode.
    EXPECT_EQ (bench.upgrade ({ bench.tinyImageFile.getFile().getFullPathName(), "--port", "Tastrobox 5 Vint" }), 1);
    // Has to be checked before the next run, which does send the request from normal mode.
    EXPECT_FALSE (bench.anyUpgradeModeRequestSent());

    EXPECT_EQ (bench.upgrade ({ image, "--port", "Tastrobox 5 Vint" }), 1);
    ASSERT_TRUE (bench.simulated->waitUntilIdle (5000));
    // No port is left, so the cut came from the keyboard going away and not from a refusal.
    EXPECT_TRUE (bench.simulated->getOutputNames().isEmpty());

    // The same simulated keyboard returns with its memory as it was. Because the image is
    // incomplete it comes up in the bootloader, and its normal port name is not offered.
    ASSERT_TRUE (bench.simulated->plugIn());
    EXPECT_EQ (bench.simulated->getOutputNames(), juce::StringArray ("Orlo firmware upgrade"));
    // The port name no longer tells the model, so the product has to be given for the second
    // attempt.
    EXPECT_EQ (bench.upgrade ({ image, "--port", "Orlo firmware upgrade", "--product", "143" }), 0);
    bench.expectInstalled();
}

namespace
{
TEST (UpgradeCommand, SuccessOnlyOnceTheKeyboardIsBack)
{
    juce::TemporaryFile imageFile (".bin");
    juce::MemoryBlock image (1500);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = (char) (i % 199);
    ASSERT_TRUE (imageFile.getFile().replaceWithData (image.getData(), image.getSize()));

    struct Case
    {
        const char* faults;
        int status;
    };
    // Written whole both times; without the keyboard's return the tool waits its bound, then says so.
    for (const auto& c : { Case { "", 0 }, Case { "no-return", 1 } })
    {
        SCOPED_TRACE (c.faults);
        // A new context for each case, so the long wait of one leaves nothing behind for the
        // other.
        ordo::test::ToolContext tool;
        ordo::midi::VirtualSetup setup;
        setup.deviceName = "Tastrobox 3 Vint";
        setup.extraPorts = { "Tastrobox 5 Vint" }; // another keyboard beside it is not it coming back
        setup.faults = ordo::simulator::FaultPlan::parse (c.faults);
        auto backend = std::make_unique<ordo::midi::VirtualMidiBackend> (setup);
        auto* simulated = backend.get();
        tool.usePorts (std::move (backend));

        const auto started = juce::Time::getMillisecondCounter();
        // Goes through the whole tool, command name included, because the texts on both streams
        // are compared.
        const auto output = ordo::test::runToolCapturing (
            { "upgrade", imageFile.getFile().getFullPathName(), "--port", "Tastrobox 3 Vint" }, tool);
        // The counter is unsigned, so the difference stays right even if it wraps around between
        // the two readings.
        const auto seconds = (juce::Time::getMillisecondCounter() - started) / 1000.0;

        EXPECT_EQ (output.status, c.status) << output.err;
        const auto printed = juce::StringArray::fromLines (juce::String (output.out));
        // The success text must be there exactly when the status is 0. It has to match a complete
        // line, not part of one.
        EXPECT_EQ (printed.contains (orlo::upgradeTexts::successText), c.status == 0) << output.out;
        if (c.status != 0)
        {
            EXPECT_TRUE (juce::String (output.err).contains (orlo::upgradeTexts::noReturnText)) << output.err;
            // With a limit of L seconds the run must take at least L - 1, so that the tool does
            // not give up early, and less than 4L, which leaves room for the transfer and a slow
            // machine.
            EXPECT_GE (seconds, orlo::keyboardReturnLimitMilliseconds / 1000.0 - 1.0);
            EXPECT_LT (seconds, 4 * orlo::keyboardReturnLimitMilliseconds / 1000.0);
        }

        simulated->waitUntilIdle (5000);
        simulated->inspectController (
            [&] (const ordo::simulator::SimulatedController& controller)
            {
                auto& installed = controller.getInstalledImage();
                // Holds for both cases: even when the keyboard stays away and the tool reports a
                // failure, the image itself has been written in full.
                EXPECT_TRUE (installed.size() == image.getSize() &&
                             std::memcmp (installed.data(), image.getData(), image.getSize()) == 0);
            });
    }
}
} // namespace
