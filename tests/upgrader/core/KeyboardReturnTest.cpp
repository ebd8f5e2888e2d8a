/*
 * Runs the wait for a returning keyboard against a fake port list and checks which outputs let it
 * succeed. Each row gives the outputs present at first, those that join later and the pause during
 * which they join. The pause callback changes the list and adds up the requested milliseconds, so
 * the time limit is tested without waiting for it.
 */
#include "upgrader/core/KeyboardReturn.h"
#include "support/FakePortLayer.h"

#include <gtest/gtest.h>

using orlo::KeyboardReturnWatch;

namespace
{
TEST (KeyboardReturn, OnlyANewPortOfTheKeyboardOrItsFamilyCountsWithinTheBound)
{
    struct Case
    {
        const char* name;
        juce::StringArray before;    // outputs while the keyboard waits in its bootloader
        juce::StringArray appearing; // added after the reset
        int afterPauses;             // how many pauses go by before they appear
        bool returned;
    };
    const juce::StringArray bootloader { "Orlo firmware upgrade" };
    const Case cases[] = {
        { "its own port, after the first check", bootloader, { "Tastrobox 3 Vint" }, 1, true },
        { "its own port, after a second", bootloader, { "Tastrobox 3 Vint" }, 10, true },
        { "its own port, at the last check", bootloader, { "Tastrobox 3 Vint" }, 100, true },
        { "its own port, too late", bootloader, { "Tastrobox 3 Vint" }, 101, false },
        { "as a server names it", bootloader, { "Tastrobox 3 Vint:in" }, 2, true },
        { "a port of the family", bootloader, { "orlo usb midi" }, 2, true },
        { "nothing", bootloader, {}, 1, false },
        { "another bootloader port", bootloader, { "MIDIOUT2 (Orlo firmware upgrade)" }, 1, false },
        { "another maker's keyboard", bootloader, { "USB MIDI Keyboard" }, 1, false },
        { "the plain name it was upgraded from", bootloader, { "USB Audio Device" }, 1, true },
        { "a keyboard that was there already", { "Orlo firmware upgrade", "Tastrobox 8 Vint" }, {}, 1, false },
        { "a second one of its kind",
          { "Orlo firmware upgrade", "Tastrobox 3 Vint" },
          { "Tastrobox 3 Vint" },
          3,
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ordo::test::FakePortLayer layer (c.before, c.before);
        // Built while the list holds just the first outputs, so whatever the callback adds later
        // is new compared with that state.
        KeyboardReturnWatch watch (layer, 141, "USB Audio Device");

        int pauses = 0, waitedMs = 0;
        const bool returned = watch.waitForReturn (
            [&] (int milliseconds)
            {
                waitedMs += milliseconds;
                // Joining during pause number afterPauses leaves it to the next check to see the
                // ports: 100 must still succeed, 101 must not. addArray keeps a repeated name as a
                // second entry, which the last row needs.
                if (++pauses == c.afterPauses)
                    layer.outputs.addArray (c.appearing);
            });

        EXPECT_EQ (returned, c.returned);
        if (! returned)
        {
            // A failed wait must use up the limit exactly; a successful one may end sooner, so its
            // total is not checked.
            EXPECT_EQ (waitedMs, orlo::keyboardReturnLimitMilliseconds);
        }
    }
}
} // namespace
