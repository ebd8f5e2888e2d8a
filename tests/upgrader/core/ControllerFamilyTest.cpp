/*
 * Checks how a list of output port names is reduced to the family's keyboards with their product
 * codes, and which of them becomes the default device.
 */
#include "upgrader/core/ControllerFamily.h"

#include <gtest/gtest.h>

TEST (ControllerFamily, KeyboardsAreTheFamilysPortsWithAVintModel)
{
    struct Case
    {
        const char* what;
        juce::StringArray outputs;
        std::vector<orlo::VintKeyboard> keyboards;
    };
    // The model is found inside the port name, so neither ":in" nor the "MIDIIN2 (...)" around it
    // matters, but letter case and spacing do.
    const Case cases[] = {
        { "nothing", {}, {} },
        { "strangers, lower case and the bootloader",
          { "Midi Through", "tastrobox 5 vint", "Orlo firmware upgrade", "orlo midi" },
          {} },
        { "two sizes among others, in list order, once each",
          { "Tastrobox 8 Vint:in", "Loop", "MIDIIN2 (Tastrobox 3 Vint)", "Tastrobox 8 Vint:in" },
          { { "Tastrobox 8 Vint:in", 145 }, { "MIDIIN2 (Tastrobox 3 Vint)", 141 } } },
        { "family names the product table does not know", { "Tastrobox 7 Vint", "Tastrobox 3Vint" }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (orlo::listVintKeyboards (c.outputs), c.keyboards);
        // Without a keyboard the default is an empty name, not the first port of the list.
        EXPECT_EQ (orlo::findDefaultDeviceName (c.outputs),
                   c.keyboards.empty() ? juce::String() : c.keyboards.front().portName);
    }
}
