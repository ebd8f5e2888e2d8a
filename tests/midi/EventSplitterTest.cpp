/*
 * Checks how a run of raw MIDI bytes is cut into whole messages. A table pairs each input with the
 * messages expected from it, and split() gathers what forEachMidiMessage hands to its callback as
 * hex text, so that a failure prints readable bytes. Incomplete messages and stray data bytes must
 * vanish without disturbing the complete messages after them.
 */
#include "midi/EventSplitter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
juce::StringArray split (const std::vector<uint8_t>& bytes)
{
    juce::StringArray messages;
    ordo::midi::forEachMidiMessage (bytes.data(), bytes.size(),
                                    [&] (const uint8_t* data, size_t size)
                                    { messages.add (juce::String::toHexString (data, (int) size).toUpperCase()); });
    return messages;
}
} // namespace

TEST (EventSplitter, EventsBecomeWholeMessages)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        juce::StringArray expected;
    };
    // Running status gives the left-out status byte back: 9F 01 02 03 04 becomes two messages of
    // three bytes, the second starting with 9F again. A sysex ends running status, so the 3C 40
    // after its F7 yields nothing.
    const Case cases[] = {
        { "one note", { 0x9F, 0x01, 0x00 }, { "9F 01 00" } },
        { "one sysex", { 0xF0, 0x1D, 0x03, 0x01, 0x0F, 0x00, 0x7F, 0x7F, 0xF7 }, { "F0 1D 03 01 0F 00 7F 7F F7" } },
        { "program change", { 0xC3, 0x05 }, { "C3 05" } },
        { "two in one event", { 0x8F, 0x7F, 0x7F, 0x9E, 0x7F, 0x7F }, { "8F 7F 7F", "9E 7F 7F" } },
        { "running status", { 0x9F, 0x01, 0x02, 0x03, 0x04 }, { "9F 01 02", "9F 03 04" } },
        { "real-time byte between", { 0xF8, 0x90, 0x3C, 0x40 }, { "F8", "90 3C 40" } },
        { "nothing", {}, {} },
        { "stray data", { 0x01, 0x02 }, {} },
        { "note cut short", { 0x90, 0x3C }, {} },
        { "status inside a note", { 0x90, 0x3C, 0x80, 0x3C, 0x00 }, { "80 3C 00" } },
        { "sysex without its end", { 0xF0, 0x01, 0x02 }, {} },
        { "sysex cut by a note", { 0xF0, 0x01, 0x90, 0x3C, 0x40 }, { "90 3C 40" } },
        { "stray end", { 0xF7, 0x90, 0x3C, 0x40 }, { "90 3C 40" } },
        { "no running status after sysex", { 0xF0, 0x01, 0xF7, 0x3C, 0x40 }, { "F0 01 F7" } },
        { "song position", { 0xF2, 0x01, 0x02 }, { "F2 01 02" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (split (c.bytes), c.expected) << c.what;
}
