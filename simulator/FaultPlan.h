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

    /** How late a late block acknowledgement comes: a little more than one wait period of 180 × 33 ms. */
    static constexpr int lateAckDelayMs = 6500;

    static FaultPlan parse (const juce::String& text);
};

} // namespace ordo::simulator
