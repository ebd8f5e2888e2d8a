// Whole transfers to the simulated controller behind the virtual port layer.

#include "midi/CapturingPortLayer.h"
#include "simulator/SimulatedController.h"
#include "simulator/VirtualMidiBackend.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiInputHandler.h"
#include "upgrader/core/ProductTable.h"

#include <juce_events/juce_events.h>

#include "support/MessageLoop.h"
#include <gtest/gtest.h>

using namespace orlo;

namespace
{
// The virtual device carries this name in normal mode. The erase request goes to it, and its
// return among the inputs is how a test sees that the controller has left the bootloader.
const juce::String normalPort = "Tastrobox 3 Vint";

/**
    Runs the real message loop while it polls, but skips pauses, and may shorten each poll so
    that a wait period without any reply passes in a fraction of a second.
*/
class QuickClock : public RealUpgradeClock
{
public:
    // A wait period is a fixed number of polls, so a small pollMs makes the whole period short in
    // real time.
    explicit QuickClock (int pollMs)
        : pollLength (pollMs)
    {
    }
    // Grows over the clock's whole life and is never reset, so a phase is measured as the
    // difference between two readings.
    int polls = 0;

    void sleep (int) override {}
    void poll (int, const std::function<bool()>& replyArrived) override
    {
        // Counted before waiting, so a poll that a reply cuts short still counts as one. The
        // length the caller asked for is dropped in favour of pollLength.
        ++polls;
        RealUpgradeClock::poll (pollLength, replyArrived);
    }

private:
    int pollLength;
};

/** Remembers how many polls each phase took. */
class PhaseOwner : public UpgradeOwner
{
public:
    PhaseOwner (int code, QuickClock& c)
        : productCode (code)
        , clock (c)
    {
    }
    // Keyed by the status text itself; a text set twice keeps the later count. An empty map means
    // that no status was set at all.
    std::map<juce::String, int> pollsAtStart;
    int getProductCode() const override { return productCode; }
    void setUpgradeProgress (int, int) override {}
    void setStatusText (const juce::String& text) override { pollsAtStart[text] = clock.polls; }

    // The phase must match the status text exactly: at() throws for a text that was never set, so
    // a missing phase fails the test instead of reading as zero polls.
    int pollsSince (const juce::String& phase) const { return clock.polls - pollsAtStart.at (phase); }

private:
    int productCode;
    // Held by reference, so the rig that owns the clock has to outlive this owner.
    QuickClock& clock;
};

// Pumps the message loop in at most 1000 short slices and stops as soon as the condition holds.
// The condition is called again for the result, so it must bear repeated calls; that last call
// also catches a change made by the final slice.
bool waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000 && ! condition(); ++i)
        ordo::test::runMessageLoop (5);
    return condition();
}

// Seeded with the size, so the same size gives the same bytes in each run, and a failure can be
// repeated.
std::vector<uint8_t> testImage (int size)
{
    std::vector<uint8_t> image ((size_t) size);
    juce::Random random (size);
    for (auto& b : image)
        b = (uint8_t) random.nextInt (0xFF); // never 0xFF, so no image ends in what flash reads when blank
    return image;
}

struct SimulatedRig
{
    // Not owned: the object belongs to layer, directly or inside the capturing layer, and this
    // pointer is valid only as long as layer is.
    ordo::midi::VirtualMidiBackend* backend = nullptr;
    std::unique_ptr<ordo::midi::MidiPortLayer> layer;
    QuickClock clock;
    juce::TemporaryFile imageFile { ".bin" };
    const int windowsVersionIndex = 10;

    // An empty faults text gives a run without injected faults, and a default-constructed capture
    // file means that nothing is recorded.
    SimulatedRig (const juce::String& faults, int pollMs = 2, juce::StringArray extraPorts = {},
                  const juce::File& capture = {})
        : clock (pollMs)
    {
        ordo::midi::VirtualSetup setup;
        setup.deviceName = normalPort;
        setup.extraPorts = extraPorts;
        setup.faults = ordo::simulator::FaultPlan::parse (faults);
        auto virtualLayer = std::make_unique<ordo::midi::VirtualMidiBackend> (setup);
        // Taken before the move, which leaves virtualLayer null. It keeps the simulator within
        // reach after layer has become a plain MidiPortLayer.
        backend = virtualLayer.get();
        layer = std::move (virtualLayer);
        // The wrapper takes over the virtual layer, so traffic sent through layer is recorded
        // while backend still points at the simulator inside it.
        if (capture != juce::File())
            layer = std::make_unique<ordo::midi::CapturingPortLayer> (std::move (layer), capture);
    }

    /** The wizard's Erase step: the request on the normal port, then wait for the bootloader port. */
    bool enterBootloader (int productCode = 141)
    {
        auto out = layer->openOutput (normalPort);
        if (out == nullptr)
            return false;
        sendUpgradeModeRequest (*out, productCode, clock);
        // The port list changes some time after the request, so the message loop runs until the
        // bootloader's name appears; false means that it never did.
        return waitFor ([this] { return layer->getInputNames().contains (upgradePortName); });
    }

    // Needs enterBootloader to have succeeded, since it opens the bootloader port. The result is
    // that of upgradeFirmware alone: a failed load or open is not returned here, but shows through
    // the upgrade's own error.
    juce::Result transfer (const std::vector<uint8_t>& image, UpgradeOwner& owner)
    {
        imageFile.getFile().replaceWithData (image.data(), image.size());
        MidiInputHandler handler (owner, *layer, windowsVersionIndex, clock);
        handler.loadFirmwareFile (imageFile.getFile());
        handler.openDevices (upgradePortName);
        // Not fatal, so the upgrade still runs and its error text reaches the caller as well.
        EXPECT_TRUE (handler.areDevicesOpen());
        auto result = handler.upgradeFirmware();
        handler.closeDevices();
        return result;
    }

    // Lets the simulator finish its queued work first, then copies the bytes inside the callback,
    // so that no reference into the controller is used outside it.
    std::vector<uint8_t> installedImage()
    {
        backend->waitUntilIdle (5000);
        std::vector<uint8_t> installed;
        backend->inspectController ([&] (const ordo::simulator::SimulatedController& c)
                                    { installed.assign (c.getInstalledImage().begin(), c.getInstalledImage().end()); });
        return installed;
    }

    int blocksWritten()
    {
        backend->waitUntilIdle (5000);
        int blocks = 0;
        backend->inspectController ([&] (const ordo::simulator::SimulatedController& c)
                                    { blocks = c.getBootloader().getBlocksWritten(); });
        return blocks;
    }
};

TEST (SimulatedTransfer, BootloaderHoldsExactlyTheImage)
{
    // 512 and 63487 are the smallest and largest sizes accepted; RefusedSizesSendNothing tries the
    // next byte on either side. 1000 is not a multiple of 512, so it also covers an image that
    // ends off such a boundary.
    for (int size : { 512, 1000, 63487 })
    {
        // Polls of 33 instead of 2 make each wait period longer in real time.
        SimulatedRig rig ({}, 33);
        ASSERT_TRUE (rig.enterBootloader()) << size;
        PhaseOwner owner (141, rig.clock);
        auto image = testImage (size);

        auto result = rig.transfer (image, owner);
        ASSERT_TRUE (result.wasOk()) << size << ": " << result.getErrorMessage();
        EXPECT_EQ (rig.installedImage(), image) << size;
        // A finished transfer ends with a reset, after which the normal port has to come back.
        EXPECT_TRUE (waitFor ([&] { return rig.layer->getInputNames().contains (normalPort); })) << size;
    }
}

TEST (SimulatedTransfer, RefusedSizesSendNothing)
{
    for (int size : { 511, 63488 })
    {
        SimulatedRig rig ({});
        ASSERT_TRUE (rig.enterBootloader());
        PhaseOwner owner (141, rig.clock);
        EXPECT_EQ (rig.transfer (testImage (size), owner).getErrorMessage(), transferTexts::wrongFile) << size;
        // No status text was set, so the size is refused before the first phase begins, not after
        // the connection or the erase.
        EXPECT_TRUE (owner.pollsAtStart.empty()) << size;
        EXPECT_EQ (rig.blocksWritten(), 0) << size;
        EXPECT_TRUE (rig.installedImage().empty()) << size;
    }
}

TEST (SimulatedTransfer, InjectedFaultsGiveTheirFailureText)
{
    struct Case
    {
        const char* faults;
        const char* expected; // nullptr: success
    };
    const Case cases[] = {
        { "no-connect-ack", transferTexts::noConnect },
        { "no-erase-ack", transferTexts::noErase },
        { "drop-block-ack:1", transferTexts::noWrite },
        { "refuse-block:0", transferTexts::noWrite },
        { "unplug-after-block:0", transferTexts::noWrite },
        { "no-reset-ack", transferTexts::powerCycle },
        { "refuse-reset", transferTexts::refused },
        { "ack-delay-ms:20", nullptr },
        // Traffic beside the replies, and replies repeated, early or garbled.
        { "clock-rate:2000", nullptr },
        { "foreign-notes:1", nullptr },
        { "duplicate-ack:0", nullptr },
        { "spurious-ack:1", nullptr },
        { "spurious-ack:0", nullptr },
        { "pause-reading-ms:1:300", nullptr },
        { "garble-reply:1", transferTexts::noWrite },
        { "usb-reset:0", transferTexts::noWrite },
        { "no-return", nullptr }, // the transfer itself ends well: whoever runs it waits for the keyboard
    };

    for (auto& c : cases)
    {
        SimulatedRig rig (c.faults);
        ASSERT_TRUE (rig.enterBootloader()) << c.faults;
        PhaseOwner owner (141, rig.clock);
        auto image = testImage (1000);
        auto result = rig.transfer (image, owner);

        // An ok result is not enough: comparing the image also catches a block that was lost,
        // repeated or misplaced while the result still said success.
        if (c.expected == nullptr)
        {
            EXPECT_TRUE (result.wasOk()) << c.faults << ": " << result.getErrorMessage();
            EXPECT_EQ (rig.installedImage(), image) << c.faults;
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), c.expected) << c.faults;
        }
    }
}

TEST (SimulatedTransfer, RefusalsEndOnlyTheResetWait)
{
    {
        // The erase parameter of another product is refused: the erase wait still runs its whole period.
        SimulatedRig rig ({});
        ASSERT_TRUE (rig.enterBootloader (141));
        // The bootloader was entered for 141 while the owner reports 94, so the erase request
        // carries a parameter that does not fit.
        PhaseOwner owner (94, rig.clock);
        EXPECT_EQ (rig.transfer (testImage (1000), owner).getErrorMessage(), transferTexts::noErase);
        // The failed erase ends the transfer, so the polls since this text belong to the erase
        // wait alone. Had the refusal ended it, the count would be smaller.
        EXPECT_EQ (owner.pollsSince ("Erasing..."), bootloader::pollsPerWaitPeriod);
    }
    {
        SimulatedRig rig ("refuse-reset");
        ASSERT_TRUE (rig.enterBootloader());
        PhaseOwner owner (141, rig.clock);
        EXPECT_EQ (rig.transfer (testImage (1000), owner).getErrorMessage(), transferTexts::refused);
        // One poll is enough here because the refusal itself ends the wait; a reset without any
        // reply gives the powerCycle text instead.
        EXPECT_EQ (owner.pollsSince ("Resetting..."), 1);
    }
}

TEST (SimulatedTransfer, LateBlockAcknowledgementIsWaitedFor)
{
    // Real poll length: the acknowledgement comes after one whole wait period.
    SimulatedRig rig ("late-block-ack:0", bootloader::pollMilliseconds);
    // With the 2 ms polls of the other tests, a wait period would pass far sooner than the
    // simulator's real delay.
    ASSERT_TRUE (rig.enterBootloader());
    PhaseOwner owner (141, rig.clock);
    auto image = testImage (1000);
    auto result = rig.transfer (image, owner);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (rig.installedImage(), image);
}

TEST (SimulatedTransfer, ReleaseResetsExactlyTheBootloaderOutputs)
{
    juce::TemporaryFile capture (".txt");
    SimulatedRig rig ({}, 2, { "MIDIOUT2 (Orlo firmware upgrade)", "orlo firmware upgrade", "Other" },
                      capture.getFile());
    ASSERT_TRUE (rig.enterBootloader());

    // Called without a MidiInputHandler or a transfer: the release finds and opens the outputs by
    // itself.
    releaseUpgradeModeDevices (*rig.layer, rig.clock);
    EXPECT_TRUE (waitFor ([&] { return rig.layer->getInputNames().contains (normalPort); }));

    std::map<juce::String, juce::StringArray> sent;
    juce::StringArray lines;
    lines.addLines (capture.getFile().loadFileAsString());
    for (auto& line : lines)
    {
        auto fields = juce::StringArray::fromTokens (line, "\t", {});
        // A record has four tab-separated fields, with the direction second, the port third and
        // the message bytes fourth; other lines are skipped.
        if (fields.size() == 4 && fields[1] == "out")
            sent[fields[2]].add (fields[3]);
    }

    // One lead-in message, then one message per frame byte with the high nibble before the low
    // one: a byte A5 would be sent as "9F 0A 05".
    juce::StringArray expected { "8F 7F 7F" };
    for (auto b : bootloader::resetFrame())
        expected.add (juce::String::formatted ("9F %02X %02X", b >> 4, b & 0x0F));

    EXPECT_EQ (sent[upgradePortName], expected);
    EXPECT_EQ (sent["MIDIOUT2 (Orlo firmware upgrade)"], expected);
    // The bootloader's name may stand inside a longer port name, but its case has to match.
    // Indexing the map creates an empty list for a port that received nothing, so the check needs
    // no lookup first.
    EXPECT_TRUE (sent["orlo firmware upgrade"].isEmpty());
    EXPECT_TRUE (sent["Other"].isEmpty());
}
} // namespace
