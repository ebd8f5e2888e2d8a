/*
 * Drives VirtualMidiBackend through its public port interface: names are listed, ports opened,
 * messages sent, and replies gathered by an Inbox on another thread. Port names follow the state
 * of the simulated controller, so an upgrade request, a finished transfer or an unplugging changes
 * the lists, and a port opened earlier may lead nowhere. Tests therefore send, call waitUntilIdle
 * and only then look at replies, lists or the saved JSON state. The parsing of setup texts and the
 * choice of backend by environment variables are covered as well.
 */
#include "simulator/VirtualMidiBackend.h"
#include "simulator/ProtocolBytes.h"
#include "simulator/SimulatedController.h"
#include "startup/PortLayerChoice.h"
#include "support/Environment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace ordo::midi;
using namespace ordo::test;

namespace
{
// Collects replies and remembers which threads delivered them. The mutex guards the list because
// the callback runs on a different thread from the test.
struct Inbox : MidiInputCallback
{
    std::mutex mutex;
    std::vector<juce::String> received; // "port: bytes"
    // Both flags stay true once set, so a single delivery on the wrong thread is enough to fail
    // the check.
    bool onMessageThread = false;
    bool onSenderThread = false;
    // Taken when the Inbox is constructed, so it has to be created on the thread that sends.
    std::thread::id senderThread = std::this_thread::get_id();
    juce::WaitableEvent arrived;

    void handleIncomingMidiMessage (const juce::String& port, const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        onMessageThread = onMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
        onSenderThread = onSenderThread || std::this_thread::get_id() == senderThread;
        auto* d = message.getRawData();
        // Formats three bytes as, for example, "Orlo firmware upgrade: 9F 7F 00", the length of
        // the replies expected here.
        received.push_back (port + juce::String::formatted (": %02X %02X %02X", d[0], d[1], d[2]));
        arrived.signal();
    }

    // Copies under the lock, so the caller can compare the result while deliveries go on.
    std::vector<juce::String> snapshot()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }
};

void sendAll (MidiOutputPort& out, const Messages& messages)
{
    for (const auto& m : messages)
        out.sendMessageNow (toMidi (m));
}

// Gives "inputs / outputs" with names joined by "|". Without ports the result is " / ", not an
// empty string.
juce::String listOf (MidiPortLayer& layer)
{
    return layer.getInputNames().joinIntoString ("|") + " / " + layer.getOutputNames().joinIntoString ("|");
}
} // namespace

TEST (VirtualSetup, PortListsKeepNamesAndDropEmptyEntries)
{
    // Entries made of spaces alone are dropped, yet a kept name retains its outer spaces, since
    // ports are opened by exact name. In " ;  ;Loop Out ; " just "Loop Out " survives. Duplicates
    // stay.
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { ";", "" },
        { ";;A;;", "A" },
        { "A;B", "A|B" },
        { " ;  ;Loop Out ; ", "Loop Out " },
        { "  Tastrobox-5-Vint  ", "  Tastrobox-5-Vint  " },
        { "A;A", "A|A" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (VirtualSetup::parsePortList (text).joinIntoString ("|"), expected) << text;

    EXPECT_EQ (VirtualSetup::deviceNameFrom (""), "Tastrobox 5 Vint");
    EXPECT_EQ (VirtualSetup::deviceNameFrom ("   "), "Tastrobox 5 Vint");
    EXPECT_EQ (VirtualSetup::deviceNameFrom ("Tastrobox 8 Vint"), "Tastrobox 8 Vint");
}

TEST (VirtualSetup, OnlyTheWordBootloaderStartsTheControllerThere)
{
    using Mode = ordo::simulator::SimulatedController::Mode;
    // Case and surrounding white space do not matter, but the whole text has to be the word:
    // "boot" and "bootloader,normal" both mean normal.
    const std::pair<const char*, Mode> cases[] = {
        { "", Mode::normal },
        { "normal", Mode::normal },
        { "bootloader", Mode::bootloader },
        { " Bootloader\n", Mode::bootloader },
        { "BOOTLOADER", Mode::bootloader },
        { "boot", Mode::normal },
        { "bootloader,normal", Mode::normal },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (VirtualSetup::startModeFrom (text) == Mode::bootloader, expected == Mode::bootloader) << text;
}

TEST (VirtualMidiBackend, PortsFollowTheControllerThroughAnUpgradeAndRepliesComeFromAnotherThread)
{
    juce::TemporaryFile state (".json");
    VirtualSetup setup;
    setup.deviceName = "Tastrobox 3 Vint";
    setup.extraPorts = { "Loop A", "Loop B" };
    setup.stateFile = state.getFile();
    VirtualMidiBackend layer (setup);

    EXPECT_EQ (listOf (layer), "Tastrobox 3 Vint|Loop A|Loop B / Tastrobox 3 Vint|Loop A|Loop B");
    auto normalOut = layer.openOutput ("Tastrobox 3 Vint");
    Inbox normalInbox;
    auto normalIn = layer.openInput ("Tastrobox 3 Vint", normalInbox);
    // The normal input stays open through the whole upgrade to show that no bootloader reply ends
    // up in it.
    normalIn->start();

    normalOut->sendMessageNow (toMidi (upgradeRequest (141)));
    // There is no wait before this check: the new names and the state file have to be in place
    // when sendMessageNow returns.
    EXPECT_EQ (listOf (layer), "Orlo firmware upgrade|Loop A|Loop B / Orlo firmware upgrade|Loop A|Loop B");
    EXPECT_EQ (juce::JSON::parse (state.getFile())["mode"].toString(), "bootloader");

    // The old port vanished: what is sent to it goes nowhere.
    sendAll (*normalOut, command (0x7F));

    auto out = layer.openOutput ("Orlo firmware upgrade");
    Inbox inbox;
    auto in = layer.openInput ("Orlo firmware upgrade", inbox);
    ASSERT_NE (in, nullptr);
    EXPECT_EQ (in->getName(), "Orlo firmware upgrade");
    in->start();

    // 700 bytes take two blocks, 512 and 188. The saved size further down has to be 700 and not
    // the 1024 of two full blocks.
    auto image = sequentialData (700);
    sendAll (*out, command (0x7F));
    sendAll (*out, command (0x00, 0x70));
    // A block is split into many short messages but is acknowledged once, so the five steps of
    // this transfer give exactly five replies.
    sendAll (*out, nibbles (dataBlock (0, image)));
    sendAll (*out, nibbles (dataBlock (1, image)));
    sendAll (*out, command (0x02));

    // Replies come from another thread, so the inbox can be compared only after the backend has
    // gone idle.
    ASSERT_TRUE (layer.waitUntilIdle (10000));
    const std::vector<juce::String> expected {
        "Orlo firmware upgrade: 9F 7F 00", "Orlo firmware upgrade: 9F 00 00", "Orlo firmware upgrade: 9F 01 00",
        "Orlo firmware upgrade: 9F 01 00", "Orlo firmware upgrade: 9F 02 00",
    };
    EXPECT_EQ (inbox.snapshot(), expected);
    EXPECT_FALSE (inbox.onMessageThread);
    EXPECT_FALSE (inbox.onSenderThread);
    EXPECT_TRUE (normalInbox.snapshot().empty());

    // The last command ends the transfer, and the controller returns to its normal ports without
    // being opened or asked again.
    EXPECT_EQ (listOf (layer), "Tastrobox 3 Vint|Loop A|Loop B / Tastrobox 3 Vint|Loop A|Loop B");
    auto saved = juce::JSON::parse (state.getFile());
    EXPECT_EQ (saved["mode"].toString(), "normal");
    EXPECT_EQ ((int) saved["firmwareSize"], 700);
    EXPECT_EQ ((int) saved["blocksWritten"], 2);

    // The bootloader port is gone; sending to it or stopping its input harms nothing.
    sendAll (*out, command (0x7F));
    in->stop();
    in.reset();
    normalIn.reset();
}

TEST (VirtualMidiBackend, PlainPortsLeadNowhereAndUnknownNamesOpenNothing)
{
    VirtualSetup setup;
    setup.extraPorts = { "Loop" };
    VirtualMidiBackend layer (setup);

    EXPECT_EQ (layer.openOutput (""), nullptr);
    // Names are matched with case, so "loop" does not find "Loop".
    EXPECT_EQ (layer.openOutput ("loop"), nullptr);
    Inbox inbox;
    // The bootloader's port does not exist while the controller is in normal mode, so its name
    // opens nothing.
    EXPECT_EQ (layer.openInput ("Orlo firmware upgrade", inbox), nullptr);

    auto loopOut = layer.openOutput ("Loop");
    auto loopIn = layer.openInput ("Loop", inbox);
    loopIn->start();
    EXPECT_EQ (loopOut->getName(), "Loop");
    sendAll (*loopOut, transmission (143, 2, sequentialData (37)));
    // Had this request reached the controller, the list below would show the bootloader's port.
    sendAll (*loopOut, Messages { upgradeRequest (143) });
    EXPECT_EQ (listOf (layer), "Tastrobox 5 Vint|Loop / Tastrobox 5 Vint|Loop");

    auto out = layer.openOutput ("Tastrobox 5 Vint");
    sendAll (*out, transmission (143, 2, sequentialData (37)));
    ASSERT_TRUE (layer.waitUntilIdle (10000));
    EXPECT_TRUE (inbox.snapshot().empty());
    // The same transmission was sent to both ports, so a count of 1 instead of 2 shows that the
    // one sent to Loop went nowhere.
    layer.inspectController ([] (const ordo::simulator::SimulatedController& controller)
                             { EXPECT_EQ (controller.getTransmissions().getCompleteCount(), 1); });
}

TEST (VirtualMidiBackend, UnpluggedControllerVanishesAndStateIsWrittenAtExit)
{
    juce::TemporaryFile state (".json");
    {
        // Declared before the backend, so the open ports outlive it.
        Inbox inbox;
        std::unique_ptr<MidiInputPort> in;
        std::unique_ptr<MidiOutputPort> out, normalOut;

        VirtualSetup setup;
        // Faults are a comma-separated list of name:value pairs. Here the controller vanishes
        // after block 0, and its acknowledgements come late.
        setup.faults = ordo::simulator::FaultPlan::parse ("unplug-after-block:0,ack-delay-ms:5");
        setup.stateFile = state.getFile();
        VirtualMidiBackend layer (setup);

        normalOut = layer.openOutput ("Tastrobox 5 Vint");
        // Sent before the upgrade request, while the controller still takes transmissions; the
        // saved control mode 9 and the count of 1 come from here.
        sendAll (*normalOut, transmission (143, 9, sequentialData (37)));
        sendAll (*normalOut, Messages { upgradeRequest (143) });

        out = layer.openOutput ("Orlo firmware upgrade");
        in = layer.openInput ("Orlo firmware upgrade", inbox);
        in->start();
        auto image = sequentialData (1024);
        sendAll (*out, command (0x7F));
        sendAll (*out, command (0x00, 0x70));
        sendAll (*out, nibbles (dataBlock (0, image)));
        ASSERT_TRUE (layer.waitUntilIdle (10000));
        // The two commands and block 0 give one reply each, so the block is still acknowledged
        // although the controller vanishes after it.
        EXPECT_EQ (inbox.snapshot().size(), 3u);
        EXPECT_EQ (listOf (layer), " / ");

        // The port is dead by now: the block gets no reply, and the saved count of written blocks
        // stays at 1.
        sendAll (*out, nibbles (dataBlock (1, image)));
        ASSERT_TRUE (layer.waitUntilIdle (10000));
        EXPECT_EQ (inbox.snapshot().size(), 3u);
        // Removes what was written so far, so the file read after this scope can come only from
        // the backend's destructor.
        state.getFile().deleteFile();
    }
    auto saved = juce::JSON::parse (state.getFile());
    EXPECT_EQ (saved["mode"].toString(), "bootloader");
    EXPECT_EQ ((int) saved["controlMode"], 9);
    EXPECT_EQ ((int) saved["transmissions"], 1);
    EXPECT_EQ ((int) saved["blocksWritten"], 1);
}

namespace
{
/** The port lists as each port-list notification saw them. */
struct ListChanges
{
    std::mutex mutex;
    juce::StringArray seen;

    // The returned function holds this object and the layer by reference, so both have to outlive
    // its use as a callback. It asks the layer for its port names from inside the notification,
    // which the layer has to allow.
    std::function<void()> recorder (MidiPortLayer& layer)
    {
        return [this, &layer]
        {
            const std::lock_guard<std::mutex> lock (mutex);
            seen.add (listOf (layer));
        };
    }

    juce::StringArray snapshot()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return seen;
    }
};
} // namespace

TEST (VirtualMidiBackend, StartsInTheBootloaderAndTellsOfEveryPortChange)
{
    juce::TemporaryFile state (".json");
    // Declared outside the block so that it outlives the backend that calls its recorder.
    ListChanges changes;
    {
        VirtualSetup setup;
        setup.deviceName = "Tastrobox 4 Vint";
        setup.extraPorts = { "Loop" };
        setup.faults = ordo::simulator::FaultPlan::parse ("unplug-after-block:0");
        setup.stateFile = state.getFile();
        setup.startMode = ordo::simulator::SimulatedController::Mode::bootloader;
        VirtualMidiBackend layer (setup);
        // Set after construction, so the starting list is not recorded and the first entry is the
        // unplugging.
        layer.setPortListChangedCallback (changes.recorder (layer));
        EXPECT_EQ (listOf (layer), "Orlo firmware upgrade|Loop / Orlo firmware upgrade|Loop");
        EXPECT_FALSE (layer.plugIn()) << "it was never unplugged";

        // Cut off after the first block: the ports vanish; plugged in again, it waits in its bootloader.
        auto image = sequentialData (1500);
        auto out = layer.openOutput ("Orlo firmware upgrade");
        sendAll (*out, command (0x7F));
        sendAll (*out, command (0x00, 0x70));
        sendAll (*out, nibbles (dataBlock (0, image)));
        ASSERT_TRUE (layer.waitUntilIdle (10000));
        // Plugging in succeeds this time because the fault has taken the controller away.
        EXPECT_TRUE (layer.plugIn());

        // A full transfer in the new session installs the image and brings the normal ports back.
        out = layer.openOutput ("Orlo firmware upgrade");
        sendAll (*out, command (0x7F));
        sendAll (*out, command (0x00, 0x70));
        for (int block = 0; block < 3; ++block)
            sendAll (*out, nibbles (dataBlock (block, image)));
        sendAll (*out, command (0x02));
        ASSERT_TRUE (layer.waitUntilIdle (10000));

        // Three changes in order: unplugged, plugged in again, upgrade finished. Each line shows
        // the list as it stood during the notification, so it must already be up to date by then.
        EXPECT_EQ (changes.snapshot().joinIntoString ("\n"),
                   juce::String ("Loop / Loop\n"
                                 "Orlo firmware upgrade|Loop / Orlo firmware upgrade|Loop\n"
                                 "Tastrobox 4 Vint|Loop / Tastrobox 4 Vint|Loop"));

        // Once the callback is cleared nothing more is heard, whatever the controller does.
        layer.setPortListChangedCallback ({});
        out = layer.openOutput ("Tastrobox 4 Vint");
        // Forces one more port change, which the list shows while the count of recorded changes
        // stays at 3.
        sendAll (*out, Messages { upgradeRequest (142) });
        ASSERT_TRUE (layer.waitUntilIdle (10000));
        EXPECT_EQ (listOf (layer), "Orlo firmware upgrade|Loop / Orlo firmware upgrade|Loop");
        EXPECT_EQ (changes.snapshot().size(), 3);

        layer.inspectController (
            [&] (const ordo::simulator::SimulatedController& controller)
            {
                // The controller is in its bootloader again here, and merely entering it has to
                // leave the installed image untouched.
                EXPECT_EQ (
                    juce::MemoryBlock (controller.getInstalledImage().data(), controller.getInstalledImage().size()),
                    juce::MemoryBlock (image.data(), image.size()));
            });
    }
    EXPECT_EQ (juce::JSON::parse (state.getFile())["mode"].toString(), "bootloader");
}

TEST (VirtualMidiBackend, AStateFileWrittenWithoutAnyTrafficTellsTheStartMode)
{
    for (auto mode :
         { ordo::simulator::SimulatedController::Mode::normal, ordo::simulator::SimulatedController::Mode::bootloader })
    {
        // Lives outside the inner block, because the backend writes the file when that block ends.
        juce::TemporaryFile state (".json");
        {
            VirtualSetup setup;
            setup.stateFile = state.getFile();
            setup.startMode = mode;
            VirtualMidiBackend layer (setup);
        }
        EXPECT_EQ (juce::JSON::parse (state.getFile())["mode"].toString(),
                   mode == ordo::simulator::SimulatedController::Mode::normal ? "normal" : "bootloader");
    }
}

TEST (PortLayer, EnvironmentSelectsTheVirtualBackend)
{
    ordo::test::setEnvironment ("ORDO_MIDI", "virtual");
    ordo::test::setEnvironment ("ORDO_VIRTUAL_DEVICE", "Tastrobox 8 Vint");
    ordo::test::setEnvironment ("ORDO_VIRTUAL_PORTS", ";Spare;");
    // Clears a setting that could be left over from outside, so the result depends on the
    // variables set here alone.
    ordo::test::unsetEnvironment ("ORDO_MIDI_CAPTURE");
    // The temporary layer lives until the end of the full expression, long enough for listOf to
    // read both lists.
    EXPECT_EQ (listOf (*ordo::startup::createPortLayerFromEnvironment()),
               "Tastrobox 8 Vint|Spare / Tastrobox 8 Vint|Spare");

    ordo::test::setEnvironment ("ORDO_VIRTUAL_START", "bootloader");
    EXPECT_EQ (listOf (*ordo::startup::createPortLayerFromEnvironment()),
               "Orlo firmware upgrade|Spare / Orlo firmware upgrade|Spare");
    ordo::test::unsetEnvironment ("ORDO_VIRTUAL_START");

    // Anything else is the system's ports, which may be none at all but never fail.
    ordo::test::setEnvironment ("ORDO_MIDI", "VIRTUAL");
    EXPECT_FALSE (ordo::startup::createPortLayerFromEnvironment()->getInputNames().contains ("Tastrobox 8 Vint"));
}

TEST (VirtualMidiBackend, SeveralControllersEachKeepTheirOwnPortsAndState)
{
    VirtualSetup setup;
    setup.deviceName = "Tastrobox 3 Vint";
    // The lists show the main device first, then the additional ones, then the extra ports. The
    // index given to inspectController follows the same order: 0 is the main device, 1 the first
    // additional one.
    setup.additionalDevices = { "Tastrobox 8 Vint" };
    setup.extraPorts = { "Loop" };
    VirtualMidiBackend layer (setup);
    EXPECT_EQ (listOf (layer), "Tastrobox 3 Vint|Tastrobox 8 Vint|Loop / Tastrobox 3 Vint|Tastrobox 8 Vint|Loop");

    auto eight = layer.openOutput ("Tastrobox 8 Vint");
    sendAll (*eight, Messages { upgradeRequest (145) });
    // The bootloader's name takes the place of the port it replaces, so the neighbours keep their
    // positions.
    EXPECT_EQ (listOf (layer),
               "Tastrobox 3 Vint|Orlo firmware upgrade|Loop / Tastrobox 3 Vint|Orlo firmware upgrade|Loop");

    // The request for the other model leaves the first controller where it was.
    auto three = layer.openOutput ("Tastrobox 3 Vint");
    // A controller switches only for its own product code: 145 moved the other one, while this one
    // stays in normal mode and can still take the transmission that follows.
    sendAll (*three, Messages { upgradeRequest (145) });
    sendAll (*three, transmission (141, 4, sequentialData (37)));
    ASSERT_TRUE (layer.waitUntilIdle (10000));

    using Mode = ordo::simulator::SimulatedController::Mode;
    const std::pair<int, Mode> expected[] = { { 0, Mode::normal }, { 1, Mode::bootloader } };
    // Structured bindings cannot be captured by name before C++20, which is why the lambda copies
    // them with initialisers.
    for (const auto& [index, mode] : expected)
        layer.inspectController (index,
                                 [index = index, mode = mode] (const ordo::simulator::SimulatedController& controller)
                                 {
                                     EXPECT_EQ (controller.getMode(), mode) << index;
                                     EXPECT_EQ (controller.getTransmissions().getCompleteCount(), index == 0 ? 1 : 0);
                                 });

    // With two controllers, index 2 is past the end, and the function must not be called at all.
    bool called = false;
    layer.inspectController (2, [&] (const ordo::simulator::SimulatedController&) { called = true; });
    EXPECT_FALSE (called);
}

TEST (VirtualMidiBackend, APortOpensByTheNameItBearsNowOrNotAtAll)
{
    VirtualSetup setup;
    setup.deviceName = "Tastrobox 3 Vint";
    setup.additionalDevices = { "Tastrobox 8 Vint" };
    VirtualMidiBackend layer (setup);
    // Kept as a copy that goes out of date, like a list a user has read before the ports changed.
    const auto listed = layer.getOutputNames();
    ASSERT_EQ (listed, juce::StringArray ({ "Tastrobox 3 Vint", "Tastrobox 8 Vint" }));

    // Once the list has been read, the first keyboard switches to its firmware-upgrade mode: its
    // bootloader's port now stands where its normal port stood.
    sendAll (*layer.openOutput (listed[0]), Messages { upgradeRequest (141) });
    ASSERT_EQ (layer.getOutputNames()[0], "Orlo firmware upgrade");

    Inbox inbox;
    // Opening by position would reach the bootloader here, since its port is now the first; the
    // old name has to give nothing instead.
    EXPECT_EQ (layer.openOutput (listed[0]), nullptr);
    EXPECT_EQ (layer.openInput (listed[0], inbox), nullptr);

    // The second name is still valid although the list has changed since it was read.
    auto eight = layer.openOutput (listed[1]);
    ASSERT_NE (eight, nullptr);
    sendAll (*eight, transmission (145, 2, sequentialData (37)));
    ASSERT_TRUE (layer.waitUntilIdle (10000));
    // The transmission has to be counted by controller 1 alone.
    for (int controller : { 0, 1 })
        layer.inspectController (
            controller, [controller] (const ordo::simulator::SimulatedController& keyboard)
            { EXPECT_EQ (keyboard.getTransmissions().getCompleteCount(), controller == 1 ? 1 : 0) << controller; });
}
