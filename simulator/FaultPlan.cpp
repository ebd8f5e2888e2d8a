/*
 * Turns a comma-separated fault list into a FaultPlan, one trimmed word at a time. Plain flags are
 * compared as whole words, while numbered faults are matched by the name before the first colon
 * and need a valid count after it. A word that fails to match or parse changes nothing, so the
 * rest of the list still counts.
 */
#include "simulator/FaultPlan.h"

namespace ordo::simulator
{

namespace
{
    std::optional<int> parseCount (const juce::String& text)
    {
        // Seven digits give at most 9999999, which fits an int; a sign or an inner space is
        // refused, so a count is never negative.
        if (text.isEmpty() || text.length() > 7 || ! text.containsOnly ("0123456789"))
            return std::nullopt;
        return text.getIntValue();
    }
} // namespace

FaultPlan FaultPlan::parse (const juce::String& text)
{
    FaultPlan plan;
    for (auto word : juce::StringArray::fromTokens (text, ",", {}))
    {
        word = word.trim();
        auto name = word.upToFirstOccurrenceOf (":", false, false);
        auto argument =
            word.contains (":") ? parseCount (word.fromFirstOccurrenceOf (":", false, false)) : std::nullopt;

        if (word == "no-connect-ack")
            plan.noConnectAck = true;
        else if (word == "no-erase-ack")
            plan.noEraseAck = true;
        else if (word == "no-reset-ack")
            plan.noResetAck = true;
        else if (word == "refuse-reset")
            plan.refuseReset = true;
        else if (word == "no-return")
            plan.noReturn = true;
        else if (name == "pause-reading-ms")
        {
            // This fault takes two numbers, so it must come before the `! argument` test:
            // "pause-reading-ms:3:200" leaves argument empty because of the second colon, yet
            // gives block 3 and 200 ms here.
            auto arguments = juce::StringArray::fromTokens (word.fromFirstOccurrenceOf (":", false, false), ":", {});
            auto block = arguments.size() == 2 ? parseCount (arguments[0]) : std::nullopt;
            auto milliseconds = arguments.size() == 2 ? parseCount (arguments[1]) : std::nullopt;
            if (block && milliseconds)
                plan.pauseReading = ReadingPause { *block, *milliseconds };
        }
        else if (! argument)
            continue;
        else if (name == "drop-block-ack")
            plan.dropBlockAck = argument;
        else if (name == "late-block-ack")
            plan.lateBlockAck = argument;
        else if (name == "refuse-block")
            plan.refuseBlock = argument;
        else if (name == "unplug-after-block")
            plan.unplugAfterBlock = argument;
        else if (name == "ack-delay-ms")
            plan.ackDelayMs = *argument;
        else if (name == "clock-rate" && *argument > 0)
            plan.clockRate = juce::jmin (*argument, 10000);
        else if (name == "foreign-notes")
            plan.foreignNotes = argument;
        else if (name == "duplicate-ack")
            plan.duplicateAck = argument;
        else if (name == "spurious-ack")
            plan.spuriousAck = argument;
        else if (name == "garble-reply")
            plan.garbleReply = argument;
        else if (name == "usb-reset")
            plan.usbReset = argument;
    }
    // When a fault is listed twice, the later valid value wins.
    return plan;
}

} // namespace ordo::simulator
