/*
 * Checks how port names are filtered and matched to models, and how the port chooser dialog
 * presents and commits a choice. The chooser is built either from a plain list of names or from a
 * port layer that can report a missing MIDI system. It receives the current name together with a
 * setter, and the setter is reached through the confirm button alone. Buttons are pressed by
 * calling buttonClicked() directly, so no dialog has to be run.
 */
#include "editor/ControllerPorts.h"
#include "editor/DeviceSelectComponent.h"
#include "support/FakePortLayer.h"

#include <gtest/gtest.h>

TEST (ControllerPorts, OfferOnlyTheFamilysPortsOnceEachInSystemOrder)
{
    struct Case
    {
        const char* what;
        juce::StringArray outputs;
        juce::StringArray offered;
        // The default is the first offered port that also names a known model, which need not be
        // the first one offered: in the duplicates case "orlo midi" is passed over for the "8
        // Vint" port.
        const char* defaultName;
    };
    const Case cases[] = {
        { "nothing", {}, {}, "" },
        { "strangers and lower case", { "Midi Through", "tastrobox 5 vint", "Orlo MIDI" }, {}, "" },
        { "both word pairs, in order",
          { "Synth", "Tastrobox 5 Vint", "orlo midi 2" },
          { "Tastrobox 5 Vint", "orlo midi 2" },
          "Tastrobox 5 Vint" },
        { "duplicates and blanks",
          { "orlo midi", "   ", "", "orlo midi", "MIDIIN2 (Tastrobox 8 Vint)", "ORLO MIDI" },
          { "orlo midi", "MIDIIN2 (Tastrobox 8 Vint)" },
          "MIDIIN2 (Tastrobox 8 Vint)" },
        // Offered as family members, but no model of the family: nothing to adopt.
        { "no known model", { "Tastrobox 3Vint", "Tastrobox 7 Vint" }, { "Tastrobox 3Vint", "Tastrobox 7 Vint" }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Matching is case-sensitive, so "ORLO MIDI" and "tastrobox 5 vint" are dropped. A
        // repeated name keeps its first position.
        EXPECT_EQ (listControllerPorts (c.outputs), c.offered);
        EXPECT_EQ (findDefaultDeviceName (c.outputs), juce::String (c.defaultName));
    }

    // Codes 141 to 145 map to 0 to 4 and everything else to -1; 140 and 146 test both edges of
    // that range.
    const std::pair<int, int> models[] = { { 140, -1 }, { 141, 0 },   { 143, 2 }, { 145, 4 },
                                           { 146, -1 }, { 2000, -1 }, { 0, -1 } };
    for (const auto& [code, index] : models)
        EXPECT_EQ (modelIndexOf (code), index) << code;
}

TEST (DeviceChooser, PreselectsTheSelectedPortAndTakesTheChoiceOnlyOnConnect)
{
    const juce::StringArray ports { "Tastrobox 3 Vint", "orlo midi", "Tastrobox 8 Vint" };

    juce::String chosen = "Tastrobox 8 Vint";
    // Each call pairs the present value of chosen with a setter that writes back to it, so every
    // chooser below starts from whatever the previous steps left there.
    const auto chosenPort = [&chosen] {
        return DeviceSelectComponent::ChosenPort { chosen, [&chosen] (const juce::String& name) { chosen = name; } };
    };
    {
        DeviceSelectComponent chooser (ports, chosenPort());
        EXPECT_EQ (chooser.getPortList().getText(), "Tastrobox 8 Vint");
        EXPECT_EQ (chooser.getSelectedName(), "Tastrobox 8 Vint");
        // The list ends at y 100, well above the buttons at 160, and the two buttons touch: 90 +
        // 100 = 190.
        EXPECT_EQ (chooser.getPortList().getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
        EXPECT_EQ (chooser.getConfirmButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
        EXPECT_EQ (chooser.getCancelButton().getBounds(), juce::Rectangle<int> (190, 160, 100, 30));

        // The change is announced synchronously here, which shows that even a notified selection
        // commits nothing by itself.
        chooser.getPortList().setSelectedItemIndex (1, juce::sendNotificationSync);
        chooser.buttonClicked (&chooser.getCancelButton());
        EXPECT_EQ (chosen, "Tastrobox 8 Vint");

        // Cancelling did not put the list back, so confirming now takes the entry picked before,
        // "orlo midi".
        chooser.buttonClicked (&chooser.getConfirmButton());
        EXPECT_EQ (chosen, "orlo midi");
        EXPECT_EQ (chooser.getSelectedName(), "orlo midi");
    }

    // A name no longer present: the first entry is shown, the old name stays chosen until "Connect".
    chosen = "Gone";
    {
        DeviceSelectComponent chooser (ports, chosenPort());
        EXPECT_EQ (chooser.getPortList().getText(), "Tastrobox 3 Vint");
        // The list text and the selected name may differ: showing the first entry as a fallback
        // does not choose it.
        EXPECT_EQ (chooser.getSelectedName(), "Gone");
    }

    // No port at all: "Connect" empties both names.
    {
        DeviceSelectComponent chooser (juce::StringArray {}, chosenPort());
        EXPECT_EQ (chooser.getPortList().getSelectedItemIndex(), -1);
        chooser.buttonClicked (&chooser.getConfirmButton());
        EXPECT_EQ (chosen, "");
        EXPECT_EQ (chooser.getSelectedName(), "");
    }
}

TEST (DeviceChooser, AMissingMidiSystemIsNamedInTheEmptyList)
{
    auto layer = std::make_unique<ordo::test::FakePortLayer> (juce::StringArray {}, juce::StringArray {});
    layer->unavailable = "the JACK server is not running";
    {
        DeviceSelectComponent chooser (*layer, {});
        EXPECT_EQ (chooser.getPortList().getNumItems(), 0);
        // JUCE keeps separate texts for a box without a selection and for a popup without entries,
        // so the reason has to be set in both.
        EXPECT_EQ (chooser.getPortList().getTextWhenNothingSelected(),
                   "No MIDI system: the JACK server is not running");
        EXPECT_EQ (chooser.getPortList().getTextWhenNoChoicesAvailable(),
                   "No MIDI system: the JACK server is not running");
    }

    // With the system there, an empty list keeps the toolkit's own texts.
    DeviceSelectComponent chooser (juce::StringArray {}, {}, {});
    EXPECT_EQ (chooser.getPortList().getTextWhenNothingSelected(), "");
}

TEST (DeviceChooser, SaysSoWhenTheMidiSystemIsMissing)
{
    struct Case
    {
        const char* notice;
        bool shown;
    };
    const Case cases[] = {
        { "", false },
        { "No MIDI system: the ALSA sequencer /dev/snd/seq is missing", true },
    };

    // The notice keeps its text and bounds in both cases and only its visibility depends on the
    // text being non-empty. It ends at y 68, just above the port list at 76.
    for (const auto& c : cases)
    {
        DeviceSelectComponent chooser (juce::StringArray {}, {}, c.notice);
        EXPECT_EQ (chooser.getSystemNotice().isVisible(), c.shown) << c.notice;
        EXPECT_EQ (chooser.getSystemNotice().getText(), c.notice);
        EXPECT_EQ (chooser.getSystemNotice().getBounds(), juce::Rectangle<int> (8, 8, 284, 60));
        EXPECT_EQ (chooser.getPortList().getNumItems(), 0);
    }
}

TEST (DeviceChooser, TakesTheNoticeFromThePortLayer)
{
    auto layer =
        std::make_unique<ordo::test::FakePortLayer> (juce::StringArray {}, juce::StringArray { "Tastrobox 5 Vint" });
    // The layer reports a failure while it still lists an output. The notice must appear
    // regardless, and the port must remain in the list.
    layer->availability = juce::Result::fail ("the JACK server is not running");
    {
        DeviceSelectComponent chooser (*layer, {});
        EXPECT_TRUE (chooser.getSystemNotice().isVisible());
        EXPECT_EQ (chooser.getSystemNotice().getText(), "No MIDI system: the JACK server is not running");
        EXPECT_EQ (chooser.getPortList().getNumItems(), 1);
    }
}
