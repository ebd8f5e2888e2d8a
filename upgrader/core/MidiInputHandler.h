#pragma once

#include "midi/MidiPortLayer.h"
#include "upgrader/core/BlockRelay.h"
#include "upgrader/core/BootloaderProtocol.h"
#include "upgrader/core/FirmwareImage.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/UpgradeClock.h"
#include "upgrader/core/UpgradeOwner.h"

#include <memory>

namespace orlo
{

/**
    The link to one controller in firmware-upgrade mode: its input and output, the image to be
    written, and the replies, which arrive on the MIDI input thread, set atomic flags and may
    send the data block that was waiting for them.
*/
class MidiInputHandler : public ordo::midi::MidiInputCallback
{
public:
    /**
        Copies the owner's product code now; later changes of the owner's code reach it only
        through setProductCode.
        Its transfers pace their messages as the Windows version index asks (pacesTransfers).
    */
    MidiInputHandler (UpgradeOwner& owner, ordo::midi::MidiPortLayer& layer, int windowsVersionIndex,
                      UpgradeClock& clock = realUpgradeClock());
    ~MidiInputHandler() override;

    void handleIncomingMidiMessage (const juce::String& portName, const juce::MidiMessage& message) override;

    /**
        Opens the input whose name equals this one exactly and the output of the same device
        (on most systems the output of the same name); either may fail alone.
    */
    void openDevices (const juce::String& deviceName);
    bool areDevicesOpen() const { return midiInput != nullptr && midiOutput != nullptr; }

    /** Closes both, but only when an input is open (an output opened alone stays until the next open). */
    void closeDevices();

    int getProductCode() const { return productCode; }
    /** The product of a new "Connect": the transfer's erase and the file-name check follow it. */
    void setProductCode (int code) { productCode = code; }
    void clearReplyFlags() { flags.clear(); }
    const bootloader::ReplyFlags& replyFlags() const { return flags; }

    /** A transfer over the given output, answered through this link's input callback and relay. */
    FirmwareTransfer transferOver (ordo::midi::MidiOutputPort& output, UpgradeClock& transferClock)
    {
        return FirmwareTransfer (output, flags, relay, owner, transferClock, windowsVersionIndex);
    }

    void loadFirmwareFile (const juce::File& file) { image.load (file); }
    void setFirmware (FirmwareImage loaded) { image = std::move (loaded); }
    const FirmwareImage& getFirmware() const { return image; }

    /** Writes the loaded image through the open devices; the error text is for the user. */
    juce::Result upgradeFirmware();

private:
    UpgradeOwner& owner;
    ordo::midi::MidiPortLayer& layer;
    const int windowsVersionIndex;
    UpgradeClock& clock;
    std::unique_ptr<ordo::midi::MidiInputPort> midiInput;
    std::unique_ptr<ordo::midi::MidiOutputPort> midiOutput;
    FirmwareImage image;
    int productCode;
    bootloader::ReplyFlags flags;
    BlockRelay relay;

    JUCE_DECLARE_NON_COPYABLE (MidiInputHandler)
};

} // namespace orlo
