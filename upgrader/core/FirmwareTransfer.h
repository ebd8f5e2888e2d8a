#pragma once

#include "midi/MidiPortLayer.h"
#include "upgrader/core/BlockRelay.h"
#include "upgrader/core/BootloaderProtocol.h"
#include "upgrader/core/UpgradeClock.h"
#include "upgrader/core/UpgradeOwner.h"

namespace orlo
{

/**
    The Windows version the program runs on, as the operating-system type less the Windows base
    value, so 7 stands for Windows 10 and later; read when the upgrader opens and handed to the
    transfer as a value. From 7 on the transfer paces its messages.
*/
int currentWindowsVersionIndex();

/** The index of any system outside the Windows family: below every Windows version. */
constexpr int notWindows = -1;

/**
    The index for a toolkit operating-system type. Only a Windows type has a version here: the
    other families have types above the Windows base value (Linux is 0x400), and subtracting the
    base from those would make every one of them look like a Windows version far above 10.
*/
int windowsVersionIndexFor (int operatingSystemType);

/** Whether a transfer makes its 1 ms pauses on a system with this index. */
bool pacesTransfers (int windowsIndex);

/** Failure texts of the transfer, shown to the user as they stand. */
namespace transferTexts
{
    inline constexpr const char* noInput = "No MIDI input device is open";
    inline constexpr const char* noOutput = "No MIDI output device is open";
    inline constexpr const char* wrongFile = "Wrong file or cannot find this file!";
    inline constexpr const char* noConnect = "Could not connect to hardware";
    inline constexpr const char* noErase = "Could not erase existing firmware";
    inline constexpr const char* noWrite = "Could not write new firmware";
    /** Every block was acknowledged and only the reset's acknowledgement is missing. */
    inline constexpr const char* powerCycle = "Your firmware has been upgraded! Power off your unit and wait for 5 "
                                              "seconds, then turn back on for changes to take effect";
    /** The unit refused something on the way: nothing says the image it holds is whole. */
    inline constexpr const char* refused = noWrite;
} // namespace transferTexts

/** One run of connect, erase, write every block, reset over an open bootloader output. */
class FirmwareTransfer
{
public:
    /**
        The relay must be told of every reply that reaches the flags (MidiInputHandler does both).
        The Windows version index decides the pacing (pacesTransfers).
    */
    FirmwareTransfer (ordo::midi::MidiOutputPort& output, bootloader::ReplyFlags& flags, BlockRelay& relay,
                      UpgradeOwner& owner, UpgradeClock& clock, int windowsVersionIndex);

    /** The image must be readable for imageSize bytes. */
    juce::Result run (const uint8_t* image, uint32_t imageSize, int productCode);

private:
    ordo::midi::MidiOutputPort& output;
    bootloader::ReplyFlags& flags;
    BlockRelay& relay;
    UpgradeOwner& owner;
    UpgradeClock& clock;
    const bool pacing;
    int pacingCount = 0;

    /** Each false when the port refused a message: the rest is not sent. */
    bool send (const juce::MidiMessage& message);
    bool sendBytes (const uint8_t* bytes, size_t count);
    bool sendCommand (const bootloader::Frame& frame);
    bool sendBlock (const bootloader::Block& block, int index);
    static juce::MidiBuffer messagesOf (const bootloader::Block& block);
    bool await (std::atomic<bool>& flag, int periods, bool endOnRefusal = false);
    bool await (const std::function<bool()>& done, int periods, bool endOnRefusal = false);
    juce::Result failWith (const char* text);
};

/** Asks a controller running its normal firmware to switch to its firmware-upgrade mode. */
void sendUpgradeModeRequest (ordo::midi::MidiOutputPort& output, int productCode,
                             UpgradeClock& clock = realUpgradeClock());

/**
    Sends the reset command to every output named like a bootloader port, so none stays in that
    mode. Ports are reached by name: two of one name are one port here, and it is reset once.
    Fails with the connect failure's text when a port that opened refused the command: that
    keyboard may still wait in its bootloader. A port that does not open is passed over, as
    one that went since the list was read.
*/
juce::Result releaseUpgradeModeDevices (ordo::midi::MidiPortLayer& layer, UpgradeClock& clock = realUpgradeClock());

} // namespace orlo
