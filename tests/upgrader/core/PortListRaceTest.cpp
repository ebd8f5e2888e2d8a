#include "ScriptedBootloader.h"
#include "support/ShiftingPortLayer.h"
#include "upgrader/core/BootloaderProtocol.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiInputHandler.h"

#include <gtest/gtest.h>

// Keyboards come and go while the program runs, so a port list may be out of date by the time a
// port from it is opened. Ports open by name: the named port opens, or nothing does.

using ordo::test::ShiftingPortLayer;

TEST (PortListRace, ReleaseResetsOnlyABootloaderPortStillThereWhenOpened)
{
    // The first keyboard left its bootloader after the list was read; another keyboard's port
    // now stands where its bootloader port stood.
    ShiftingPortLayer ports ({}, { "Orlo firmware upgrade", "Tastrobox 5 Vint", "2- Orlo firmware upgrade" }, {},
                             { "Tastrobox 5 Vint", "Tastrobox 4 Vint", "2- Orlo firmware upgrade" });
    upgrader_test::CountingClock clock;

    orlo::releaseUpgradeModeDevices (ports, clock);

    EXPECT_EQ (ports.opened, juce::StringArray { "out 2- Orlo firmware upgrade" });
    const auto sent = ShiftingPortLayer::linesOf (*ports.sent);
    EXPECT_EQ (sent.size(), 1 + orlo::bootloader::frameSize);
    for (const auto& line : sent)
        EXPECT_TRUE (line.startsWith ("2- Orlo firmware upgrade: ")) << line;
}

TEST (PortListRace, TheBootloaderLinkOpensTheChosenPortOrNothing)
{
    struct Case
    {
        const char* what;
        juce::StringArray listed, later, opened;
    };
    const Case cases[] = {
        { "still there, further down the list",
          { "Orlo firmware upgrade", "Synth" },
          { "Synth", "Orlo firmware upgrade" },
          { "in Orlo firmware upgrade", "out Orlo firmware upgrade" } },
        { "gone, another port in its place", { "Orlo firmware upgrade", "Synth" }, { "Synth" }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ShiftingPortLayer ports (c.listed, c.listed, c.later, c.later);
        upgrader_test::RecordingOwner owner;
        upgrader_test::CountingClock clock;
        orlo::MidiInputHandler handler (owner, ports, orlo::notWindows, clock);

        // What the chooser offered; the user picks the first entry.
        const auto chosen = ports.getInputNames()[0];
        handler.openDevices (chosen);

        EXPECT_EQ (ports.opened, c.opened);
        EXPECT_EQ (handler.areDevicesOpen(), ! c.opened.isEmpty());
    }
}
