/*
 * Checks that clientPropertiesWithRawMidi puts jack.fix-midi-events = false after whatever the
 * user's text already holds, inside the closing brace if there is one.
 */
#include "midi/jack/JackClient.h"

#include <gtest/gtest.h>

TEST (JackClientProperties, OursComeAfterTheUsersOwnSoThatTheyWinAndTheUsersStay)
{
    struct Case
    {
        const char* user;
        const char* expected;
    };
    // Blank text becomes a new braced block, text without braces stays without them, and a value
    // the user gave for the same key is kept in front.
    const Case cases[] = {
        { "", "{ jack.fix-midi-events = false }" },
        { "   ", "{ jack.fix-midi-events = false }" },
        { "{ node.latency = 256/48000 }", "{ node.latency = 256/48000 jack.fix-midi-events = false }" },
        { " {node.latency=256/48000}\n", "{node.latency=256/48000 jack.fix-midi-events = false }" },
        { "{ jack.fix-midi-events = true }", "{ jack.fix-midi-events = true jack.fix-midi-events = false }" },
        { "node.latency=256/48000", "node.latency=256/48000 jack.fix-midi-events = false" },
        { "{}", "{ jack.fix-midi-events = false }" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ordo::midi::clientPropertiesWithRawMidi (c.user), juce::String (c.expected)) << c.user;
}
