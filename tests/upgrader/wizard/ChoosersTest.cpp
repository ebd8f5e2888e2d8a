/*
 * Checks what the wizard's two choosers offer and what they hand back. Port names from a fake
 * layer are cleaned of blanks and repeats before they reach the device list, and catalogue entries
 * arrive as a value tree that fills the version list. The tests build the real components, move
 * the selection through their combo boxes and read back the name, product, entry or address. A
 * missing MIDI system has to be told apart from one that merely has no inputs. The output for a
 * chosen input is looked up by exact name, after the port layer has had its say on how the two
 * names relate.
 */
#include "WizardTestSupport.h"

#include "upgrader/catalogue/FirmwareServer.h"
#include "upgrader/core/MidiPortNames.h"
#include "upgrader/wizard/DeviceSelectComponent.h"
#include "upgrader/wizard/FirmwareSelectComponent.h"

#include <gtest/gtest.h>

using wizardtest::FakePorts;

// The first of several equal names keeps its place. Names that differ only in case or in
// surrounding spaces stay separate and untrimmed, because a port is later looked up by its exact
// name.
TEST (MidiPortNames, DuplicatesAndBlankNamesAreDroppedInSystemOrder)
{
    struct Case
    {
        juce::StringArray raw, expected;
    };
    const Case cases[] = {
        { {}, {} },
        { { "A", "B", "A" }, { "A", "B" } },
        { { "Tastrobox 5 Vint", "tastrobox 5 vint", "Tastrobox 5 Vint" }, { "Tastrobox 5 Vint", "tastrobox 5 vint" } },
        { { "", "  ", "\t", "Orlo firmware upgrade", " " }, { "Orlo firmware upgrade" } },
        { { " padded ", "padded" }, { " padded ", "padded" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (orlo::cleanPortNames (c.raw), c.expected) << c.raw.joinIntoString (",");
}

TEST (MidiPortNames, InputsAndOutputsComeFromThePortLayer)
{
    FakePorts fake ({ "In A", "", "In A", "In B" }, { "Out", "Out", "Orlo firmware upgrade" });

    // The flag selects the side: false lists inputs, true lists outputs.
    EXPECT_EQ (orlo::listMidiPortNames (fake, false), juce::StringArray ({ "In A", "In B" }));
    EXPECT_EQ (orlo::listMidiPortNames (fake, true), juce::StringArray ({ "Out", "Orlo firmware upgrade" }));
    EXPECT_EQ (orlo::findOutputPortName (fake, "Orlo firmware upgrade"), "Orlo firmware upgrade");
    // The lookup is case-sensitive, and an empty result stands for no such output; an empty name
    // finds nothing either.
    EXPECT_EQ (orlo::findOutputPortName (fake, "orlo firmware upgrade"), "");
    EXPECT_EQ (orlo::findOutputPortName (fake, ""), "");
}

TEST (DeviceSelectComponent, ListsInputsPreselectsTheFirstAndFollowsTheSelection)
{
    FakePorts fake ({ "Other Synth", "Tastrobox 8 Vint", "Other Synth", " " }, { "Only an output" });
    orlo::DeviceSelectComponent chooser (fake);

    auto& box = chooser.getPortList();
    // Four raw names leave two rows: the repeated synth and the blank name are gone. Item ids are
    // the row plus one, since a juce::ComboBox keeps id 0 for no selection.
    ASSERT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemText (0), "Other Synth");
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemText (1), "Tastrobox 8 Vint");
    EXPECT_EQ (box.getItemId (1), 2);

    EXPECT_EQ (chooser.getSelectedName(), "Other Synth");
    EXPECT_TRUE (chooser.getSelectedProduct().isUnknown());

    // The synchronous notification runs the change handlers before the call returns, so the next
    // lines can check the result at once.
    box.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (chooser.getSelectedName(), "Tastrobox 8 Vint");
    EXPECT_EQ (chooser.getSelectedProduct().getCode(), 145);

    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (chooser.getSelectedName(), "Other Synth");

    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    // The list leaves 8 on either side: 300 - 2 * 8 = 284. The buttons touch, as the first ends at
    // 90 + 100 = 190, where the second begins.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (chooser.getConfirmButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
    EXPECT_EQ (chooser.getCancelButton().getBounds(), juce::Rectangle<int> (190, 160, 100, 30));
    EXPECT_EQ (chooser.getConfirmButton().getButtonText(), "OK");
    EXPECT_EQ (chooser.getCancelButton().getButtonText(), "Cancel");
}

TEST (DeviceSelectComponent, NoInputsGiveAnEmptyBoxAndAnEmptyName)
{
    FakePorts fake ({}, {});
    orlo::DeviceSelectComponent chooser (fake);

    EXPECT_EQ (chooser.getPortList().getNumItems(), 0);
    EXPECT_EQ (chooser.getSelectedName(), "");
    EXPECT_TRUE (chooser.getSelectedProduct().isUnknown());
}

TEST (DeviceSelectComponent, SaysSoAboveTheListWhenTheMidiSystemIsMissing)
{
    FakePorts fake ({}, {});
    {
        // No inputs on a working MIDI system is an ordinary state, so the notice stays hidden.
        orlo::DeviceSelectComponent chooser (fake);
        EXPECT_FALSE (chooser.getSystemNotice().isVisible());
    }

    // Set before the chooser is built, so that the reason is there when it makes its notice.
    fake.availability = juce::Result::fail ("the ALSA sequencer /dev/snd/seq is missing");
    orlo::DeviceSelectComponent chooser (fake);
    EXPECT_TRUE (chooser.getSystemNotice().isVisible());
    EXPECT_EQ (chooser.getSystemNotice().getText(), "No MIDI system: the ALSA sequencer /dev/snd/seq is missing");
    // The notice ends at 8 + 60 = 68, which leaves 8 above the list at 76.
    EXPECT_EQ (chooser.getSystemNotice().getBounds(), juce::Rectangle<int> (8, 8, 284, 60));
    EXPECT_EQ (chooser.getPortList().getNumItems(), 0);
}

TEST (FirmwareSelectComponent, OffersEntriesInDocumentOrderAndAddressesTheChosenOne)
{
    auto list = juce::ValueTree::fromXml (R"(<firmwares>
        <fw pid="143" name="Vint" version="1.2" fw="fw/a.bin"/>
        <fw pid="143" name="Vint" version="1.10" fw="fw/b.bin" sha256="ab"/>
        <fw pid="143" name="Bare" version="2"/>
    </firmwares>)");
    orlo::FirmwareSelectComponent chooser (list);

    auto& box = chooser.getVersionBox();
    ASSERT_EQ (box.getNumItems(), 3);
    // Rows follow the document, not the version: 1.2 stands before 1.10 because it is listed
    // first.
    EXPECT_EQ (box.getItemText (0), "Vint v1.2");
    EXPECT_EQ (box.getItemText (1), "Vint v1.10");
    EXPECT_EQ (box.getItemText (2), "Bare v2");
    EXPECT_EQ (box.getItemId (2), 3);
    EXPECT_EQ (box.getSelectedItemIndex(), 0);

    const auto root = orlo::firmwareServerRoot().address;
    EXPECT_EQ (chooser.getSelectedUrl().toString (false), root + "fw/a.bin");

    // Without a notification no change handler runs, so the address has to follow the box's
    // current selection when it is asked for.
    box.setSelectedItemIndex (1, juce::dontSendNotification);
    EXPECT_EQ (chooser.getSelectedUrl().toString (false), root + "fw/b.bin");
    // The whole entry comes back, including attributes that the row does not show, such as the
    // checksum.
    EXPECT_EQ (chooser.getSelectedEntry()["sha256"].toString(), "ab");

    box.setSelectedItemIndex (2, juce::dontSendNotification);
    // An entry without a fw attribute adds nothing to the server root, so the root alone is left.
    EXPECT_EQ (chooser.getSelectedUrl().toString (false), root);

    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (chooser.getOkButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
}

TEST (FirmwareSelectComponent, AnEmptyListSelectsNothing)
{
    orlo::FirmwareSelectComponent chooser (juce::ValueTree ("firmwares"));
    EXPECT_EQ (chooser.getVersionBox().getNumItems(), 0);
    // With no entry selected the address is empty, not the bare server root that an entry without
    // a path gives.
    EXPECT_TRUE (chooser.getSelectedUrl().isEmpty());
    EXPECT_FALSE (chooser.getSelectedEntry().isValid());
}

TEST (DeviceSelectComponent, AMissingMidiSystemIsNamedInTheEmptyBox)
{
    FakePorts fake ({}, {});
    fake.unavailable = "the JACK server is not running";
    orlo::DeviceSelectComponent chooser (fake);

    EXPECT_EQ (chooser.getPortList().getNumItems(), 0);
    // JUCE shows the first text in the closed box and the second in its opened empty menu, so the
    // reason has to be set for both.
    EXPECT_EQ (chooser.getPortList().getTextWhenNothingSelected(), "No MIDI system: the JACK server is not running");
    EXPECT_EQ (chooser.getPortList().getTextWhenNoChoicesAvailable(), "No MIDI system: the JACK server is not running");
    // The reason is display text only and must not come back as a port name.
    EXPECT_EQ (chooser.getSelectedName(), "");
}

TEST (MidiPortNames, TheOutputOfADeviceIsFoundThroughItsInputName)
{
    // A layer that names a device's two ports apart, as JACK does.
    struct PairingPorts : ordo::test::FakePortLayer
    {
        using FakePortLayer::FakePortLayer;
        // Turns "Orlo firmware upgrade:out" into "Orlo firmware upgrade:in", the name under which
        // the layer lists the output.
        juce::String getOutputNameFor (const juce::String& input) override { return input.replace (":out", ":in"); }
    };
    // Another output stands first, so a lookup that simply took the first one would fail.
    PairingPorts fake (juce::StringArray { "Orlo firmware upgrade:out" },
                       juce::StringArray { "x:in", "Orlo firmware upgrade:in" });
    EXPECT_EQ (orlo::findOutputPortName (fake, "Orlo firmware upgrade:out"), "Orlo firmware upgrade:in");
    // "Gone:out" maps to "Gone:in", which is not among the outputs, so the mapped name is still
    // checked against the list.
    EXPECT_EQ (orlo::findOutputPortName (fake, "Gone:out"), "");
}
