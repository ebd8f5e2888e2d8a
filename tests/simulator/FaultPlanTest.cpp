#include "simulator/FaultPlan.h"

#include <gtest/gtest.h>

using ordo::simulator::FaultPlan;

TEST (FaultPlan, ParsesEveryFaultAndIgnoresWhatItDoesNotKnow)
{
    auto plan = FaultPlan::parse (" no-connect-ack,no-erase-ack , no-reset-ack,refuse-reset,drop-block-ack:3,"
                                  "late-block-ack:0,refuse-block:12,ack-delay-ms:25,unplug-after-block:7");
    EXPECT_TRUE (plan.noConnectAck && plan.noEraseAck && plan.noResetAck && plan.refuseReset);
    EXPECT_EQ (plan.dropBlockAck, 3);
    EXPECT_EQ (plan.lateBlockAck, 0);
    EXPECT_EQ (plan.refuseBlock, 12);
    EXPECT_EQ (plan.ackDelayMs, 25);
    EXPECT_EQ (plan.unplugAfterBlock, 7);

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
                               "\xff\xfe" };
    for (auto text : nonsense)
    {
        SCOPED_TRACE (text);
        auto parsed = FaultPlan::parse (juce::String::fromUTF8 (text));
        EXPECT_FALSE (parsed.noConnectAck || parsed.noEraseAck || parsed.noResetAck || parsed.refuseReset);
        EXPECT_FALSE (parsed.dropBlockAck || parsed.lateBlockAck || parsed.refuseBlock || parsed.unplugAfterBlock);
        EXPECT_EQ (parsed.ackDelayMs, 0);
    }
}
