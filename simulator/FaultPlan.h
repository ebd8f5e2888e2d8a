#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace ordo::simulator
{

/**
    Faults the simulated bootloader injects, from a comma-separated list of words such as
    "no-erase-ack,refuse-block:3,ack-delay-ms:20". Block numbers are the block counters the
    transfer sends (the first block is 0). Unknown or malformed words are ignored.
*/
struct FaultPlan
{
    bool noConnectAck = false;
    bool noEraseAck = false;
    bool noResetAck = false;
    bool refuseReset = false;
    std::optional<int> dropBlockAck;
    std::optional<int> lateBlockAck;
    std::optional<int> refuseBlock;
    std::optional<int> unplugAfterBlock;
    int ackDelayMs = 0;

    // Traffic and trouble around the replies, for the fault matrix.
    std::optional<int> clockRate;    // MIDI clock (F8) and active sensing (FE) on the replies, per second
    std::optional<int> foreignNotes; // another program's notes (channel 16 and others) mid-block K
    std::optional<int> duplicateAck; // block K acknowledged twice
    std::optional<int> spuriousAck;  // an acknowledgement before block K is whole
    std::optional<int> garbleReply;  // block K's acknowledgement arrives with a garbled byte
    struct ReadingPause
    {
        int block = 0;
        int milliseconds = 0;
    };
    std::optional<ReadingPause> pauseReading; // stops reading at block K for N ms; what is sent waits
    std::optional<int> usbReset;              // the ports leave and come back under the same name after block K
    bool noReturn = false;                    // after the reset the keyboard stays gone

    /** Where in a block the mid-block faults strike: half of its 530 messages have arrived. */
    static constexpr int midBlockMessages = 265;

    /** How late a late block acknowledgement comes: a little more than one wait period of 180 × 33 ms. */
    static constexpr int lateAckDelayMs = 6500;

    static FaultPlan parse (const juce::String& text);
};

} // namespace ordo::simulator
