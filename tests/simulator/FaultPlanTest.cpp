/*
 * Checks how a comma-separated fault list becomes a FaultPlan. Faults are plain words, or names
 * with one or two numbers after colons; an item that does not fit its form is dropped without an
 * error. The first two lists use the faults rightly, and the table of malformed items must leave
 * the checked faults off.
 */
#include "simulator/FaultPlan.h"

#include <gtest/gtest.h>

using ordo::simulator::FaultPlan;

TEST (FaultPlan, ParsesEveryFaultAndIgnoresWhatItDoesNotKnow)
{
    // Spaces around an item are trimmed, but not inside one, so "refuse-block: 3" further down is
    // ignored. Blocks count from 0, so late-block-ack:0 names the first block.
    auto plan = FaultPlan::parse (" no-connect-ack,no-erase-ack , no-reset-ack,refuse-reset,drop-block-ack:3,"
                                  "late-block-ack:0,refuse-block:12,ack-delay-ms:25,unplug-after-block:7");
    EXPECT_TRUE (plan.noConnectAck && plan.noEraseAck && plan.noResetAck && plan.refuseReset);
    EXPECT_EQ (plan.dropBlockAck, 3);
    EXPECT_EQ (plan.lateBlockAck, 0);
    EXPECT_EQ (plan.refuseBlock, 12);
    EXPECT_EQ (plan.ackDelayMs, 25);
    EXPECT_EQ (plan.unplugAfterBlock, 7);

    auto matrix = FaultPlan::parse ("clock-rate:500,foreign-notes:2,duplicate-ack:0,spurious-ack:123,"
                                    "garble-reply:4,pause-reading-ms:3:2500,usb-reset:9,no-return");
    EXPECT_EQ (matrix.clockRate, 500);
    EXPECT_EQ (matrix.foreignNotes, 2);
    EXPECT_EQ (matrix.duplicateAck, 0);
    EXPECT_EQ (matrix.spuriousAck, 123);
    EXPECT_EQ (matrix.garbleReply, 4);
    ASSERT_TRUE (matrix.pauseReading.has_value());
    EXPECT_EQ (matrix.pauseReading->block, 3);
    EXPECT_EQ (matrix.pauseReading->milliseconds, 2500);
    EXPECT_EQ (matrix.usbReset, 9);
    EXPECT_TRUE (matrix.noReturn);
    // Too high a rate is lowered to the limit, whereas clock-rate:0 in the table below drops the
    // fault altogether.
    EXPECT_EQ (FaultPlan::parse ("clock-rate:99999").clockRate, 10000); // one every 100 µs at most

    const char* nonsense[] = { "",
                               ",,,",
                               "drop-block-ack",
                               "drop-block-ack:",
                               "drop-block-ack:-1",
                               "refuse-block:x",
                               "ack-delay-ms:99999999999",
                               "unplug-after-block:1:2",
                               "NO-CONNECT-ACK",
                               "no-connect-ack:1",
                               "refuse-block: 3",
                               "fly-away:1",
                               ":",
                               "\xff\xfe",
                               "clock-rate:0",
                               "pause-reading-ms:3",
                               "pause-reading-ms:3:",
                               "pause-reading-ms:3:4:5",
                               "pause-reading-ms:x:40",
                               "no-return:1" };
    for (auto text : nonsense)
    {
        SCOPED_TRACE (text);
        // One entry holds bytes above 127, and the plain juce::String constructor expects ASCII,
        // hence fromUTF8.
        auto parsed = FaultPlan::parse (juce::String::fromUTF8 (text));
        EXPECT_FALSE (parsed.noConnectAck || parsed.noEraseAck || parsed.noResetAck || parsed.refuseReset);
        EXPECT_FALSE (parsed.dropBlockAck || parsed.lateBlockAck || parsed.refuseBlock || parsed.unplugAfterBlock);
        // A number too large for an int is not lowered to a limit: ack-delay-ms:99999999999 leaves
        // the delay at 0.
        EXPECT_EQ (parsed.ackDelayMs, 0);
        EXPECT_FALSE (parsed.clockRate || parsed.pauseReading || parsed.noReturn);
    }
}
