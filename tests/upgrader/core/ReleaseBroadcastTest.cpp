#include "upgrader/core/BootloaderProtocol.h"
#include "upgrader/core/FirmwareTransfer.h"

#include <gtest/gtest.h>

namespace
{
struct QuietClock : orlo::UpgradeClock
{
    void sleep (int) override {}
    void poll (int, const std::function<bool()>&) override {}
};

/**
    Ports whose list changes between reading it and opening a port: the bootloader port of the
    listed name is gone by the time it is opened, and another port has taken its place in the list.
*/
class ShiftingPorts : public ordo::midi::MidiPortLayer
{
public:
    juce::StringArray listed { "Orlo firmware upgrade", "Tastrobox 5 Vint", "2- Orlo firmware upgrade" };
    juce::StringArray openedAs { "Tastrobox 5 Vint", "Tastrobox 4 Vint", "2- Orlo firmware upgrade" };
    std::map<juce::String, int> sent;
    juce::StringArray opened;

    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return listed; }
    std::unique_ptr<ordo::midi::MidiInputPort> openInput (int, ordo::midi::MidiInputCallback&) override
    {
        return nullptr;
    }

    std::unique_ptr<ordo::midi::MidiOutputPort> openOutput (int index) override
    {
        opened.add (openedAs[index]);
        return std::make_unique<Output> (openedAs[index], sent);
    }

private:
    struct Output : ordo::midi::MidiOutputPort
    {
        Output (juce::String n, std::map<juce::String, int>& log)
            : name (std::move (n))
            , sent (log)
        {
        }
        juce::String getName() const override { return name; }
        void sendMessageNow (const juce::MidiMessage&) override { ++sent[name]; }
        void sendBlockOfMessagesNow (const juce::MidiBuffer&) override { ++sent[name]; }

        juce::String name;
        std::map<juce::String, int>& sent;
    };
};
} // namespace

TEST (ReleaseBroadcast, ResetsOnlyAPortThatStillBearsTheBootloaderNameWhenOpened)
{
    ShiftingPorts ports;
    QuietClock clock;

    orlo::releaseUpgradeModeDevices (ports, clock);

    // Both listed bootloader ports were opened; the one that turned out to be the keyboard's
    // normal port got nothing, the one still in its bootloader got the lead-in and the reset frame.
    EXPECT_EQ (ports.opened, juce::StringArray ("Tastrobox 5 Vint", "2- Orlo firmware upgrade"));
    EXPECT_EQ (ports.sent.count ("Tastrobox 5 Vint"), 0u);
    EXPECT_EQ (ports.sent["2- Orlo firmware upgrade"], 1 + orlo::bootloader::frameSize);
}
