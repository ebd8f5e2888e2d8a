/*
 * Checks the rule that decides which output port to use when the list of ports changes, as a table
 * of cases. followConnectedKeyboard works from its two arguments alone, so neither a panel nor
 * fake ports are needed.
 */
#include "editor/KeyboardFollowing.h"

#include <gtest/gtest.h>

TEST (KeyboardFollowing, APluggedKeyboardIsFollowedUnlessTheUserChoseOrTheShownOneIsStillThere)
{
    struct Case
    {
        const char* what;
        // The port in use, whether it was chosen with Connect, and whether the model was picked by
        // hand.
        KeyboardChoice before;
        juce::StringArray outputs;
        // The port to use, empty for none, and whether the model is to change with it; a port that
        // merely stays gives false.
        KeyboardFollowUp expected;
    };
    // "orlo midi 2" is kept when chosen with Connect but is not taken up by itself.
    const Case cases[] = {
        { "nothing anywhere", {}, { "Midi Through" }, { "", false } },
        { "first keyboard plugged in", {}, { "Midi Through", "Tastrobox 8 Vint" }, { "Tastrobox 8 Vint", true } },
        { "the shown keyboard is still there",
          { "Tastrobox 5 Vint" },
          { "Tastrobox 8 Vint", "Tastrobox 5 Vint" },
          { "Tastrobox 5 Vint", false } },
        { "the shown keyboard went, another is there",
          { "Tastrobox 5 Vint" },
          { "Tastrobox 3 Vint" },
          { "Tastrobox 3 Vint", true } },
        { "the shown keyboard went, none is left", { "Tastrobox 5 Vint" }, { "Loop" }, { "", false } },
        { "it went into its bootloader", { "Tastrobox 5 Vint" }, { "Orlo firmware upgrade" }, { "", false } },
        { "a family name without a model is not followed", {}, { "orlo midi 2", "Tastrobox 7 Vint" }, { "", false } },
        { "chosen with Connect, gone: stays chosen",
          { "Tastrobox 6 Vint", true },
          { "Tastrobox 8 Vint" },
          { "Tastrobox 6 Vint", false } },
        { "chosen with Connect, still there",
          { "orlo midi 2", true },
          { "orlo midi 2", "Tastrobox 8 Vint" },
          { "orlo midi 2", false } },
        { "model picked by hand: the port follows, the model does not",
          { "", false, true },
          { "Tastrobox 8 Vint" },
          { "Tastrobox 8 Vint", false } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (followConnectedKeyboard (c.before, c.outputs), c.expected) << c.what;
}
