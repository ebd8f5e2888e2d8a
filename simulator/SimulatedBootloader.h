#pragma once

#include "simulator/BootloaderFrameDecoder.h"
#include "simulator/ErrorLog.h"
#include "simulator/FaultPlan.h"

namespace ordo::simulator
{

/** Something the bootloader does in answer to a message: a reply note, and what happens after it. */
struct BootloaderAction
{
    enum class Kind
    {
        reply,
        resetToNormal,  // after the reset: leave firmware-upgrade mode with the written image installed
        resetAndVanish, // the same, but the controller never shows its normal ports: they stay gone
        unplug,         // the controller's ports vanish
        reenumerate     // its ports leave and come back under the same name (a USB reset)
    };

    Kind kind = Kind::reply;
    juce::uint8 note = 0;
    juce::uint8 velocity = 0;
    int delayMs = 0;
    std::vector<juce::uint8> raw; // when set, the reply is these bytes instead of a reply note
};

/**
    The controller in firmware-upgrade mode: connect, erase, write blocks in counter order,
    reset. Every frame's and block's checksum and every block counter is checked; what is
    wrong is refused with velocity 127 and not applied. Faults from the plan alter the replies.
*/
class SimulatedBootloader
{
public:
    static constexpr juce::uint8 refusalVelocity = 0x7F;
    static constexpr juce::uint8 ackVelocity = 0x00;
    static constexpr int maxBlocks = 124;

    SimulatedBootloader (int productCode, FaultPlan faults, ErrorLog& errorLog);

    /** Entering firmware-upgrade mode starts a fresh session. */
    void begin();

    std::vector<BootloaderAction> feed (RawMessage message);

    /** The bytes of the blocks written since the last erase, in order. */
    const std::vector<juce::uint8>& getWrittenBytes() const { return written; }
    int getBlocksWritten() const { return blocksWritten; }
    bool wasErased() const { return erased; }

private:
    std::vector<BootloaderAction> handleFrame (const BootloaderUnit& unit);
    std::vector<BootloaderAction> handleBlock (const BootloaderUnit& unit);
    std::vector<BootloaderAction> refuse (juce::uint8 command, const juce::String& why);
    /** What the faults put in the middle of a block: a stray acknowledgement, another program's notes. */
    std::vector<BootloaderAction> midBlock();
    BootloaderAction reply (juce::uint8 note, juce::uint8 velocity, int extraDelayMs = 0) const;
    juce::uint8 expectedEraseParameter() const;

    const int product;
    const FaultPlan faults;
    ErrorLog& errors;
    BootloaderFrameDecoder decoder;

    bool connected = false;
    bool erased = false;
    int nextBlock = 0;
    int blocksWritten = 0;
    std::vector<juce::uint8> written;
    int unitMessages = 0; // nibble messages of the frame or block under way
    // Each fault strikes once: they outlive the session, as begin() leaves them alone.
    bool cablePulled = false;
    bool strayAckSent = false;
    bool foreignNotesSent = false;
    bool replyGarbled = false;
    bool usbWasReset = false;
};

} // namespace ordo::simulator
