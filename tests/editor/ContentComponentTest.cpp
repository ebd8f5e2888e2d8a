/*
 * Drives the editor panel as a user would, by clicking controls and choosing box entries, and
 * checks what each action leaves behind. An edit is followed from a box into the mapping tree of
 * the current mode, on into the parameter block and finally into the MIDI messages that reach a
 * fake port. The tests share the fixture's link, its scripted dialogs and its record of sent
 * messages. Building the panel is what adopts a controller port and its model, so ports, product
 * code and mode are mostly set up before makePanel().
 */
#include "PanelTestSupport.h"
#include "model/Identifiers.h"
#include "support/Fixtures.h"

using editortest::PanelTest;

TEST_F (PanelTest, DetectsTheModelFromPortNames)
{
    struct Case
    {
        const char* what;
        juce::StringArray ports;
        int expectedPid;
        const char* expectedModel;
        // The picture index is the product code minus 141, so 143 gives 2 and 145 gives 4.
        int expectedPicture;
    };
    const Case cases[] = {
        { "no controller", { "Midi Through Port-0" }, 141, "Tastrobox 3Vint", 0 },
        { "five-octave model", { "Midi Through Port-0", "Tastrobox 5 Vint" }, 143, "Tastrobox 5Vint", 2 },
        { "88 keys among others", { "orlo midi 2", "MIDIIN2 (Tastrobox 8 Vint)" }, 145, "Tastrobox 8Vint", 4 },
        // A family name the product table does not know is offered but not adopted.
        { "unknown family member", { "Tastrobox 7 Vint", "TASTROBOX 4 VINT" }, 141, "Tastrobox 3Vint", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        usePorts (c.ports);
        // The link outlives each pass of the loop. Without these two resets the last case would
        // start with the port and the code 145 adopted by the case before it, and its expected 141
        // would fail.
        link().setOutputDeviceName ({});
        link().setPid (141);

        auto panel = makePanel();
        EXPECT_EQ (link().getPid(), c.expectedPid);
        EXPECT_EQ (selectedText (panel->getModelBox()), juce::String (c.expectedModel));
        EXPECT_EQ (panel->getSurface().getKeyboardImageIndex(), c.expectedPicture);
    }

    // Choosing a model in the box changes the product code and the picture, and nothing else.
    auto panel = makePanel();
    // A control is selected before the model changes, so that the last expectation can show that
    // the selection and its box texts survive the change.
    click (*panel, panel->getSurface().getControl (MixerSection::pitchWheel));
    choose (panel->getModelBox(), 2);
    EXPECT_EQ (link().getPid(), 142);
    EXPECT_EQ (panel->getSurface().getKeyboardImageIndex(), 1);
    EXPECT_EQ (selectedText (panel->getMsgTypeBox()), "4) Pitch Bend");
}

TEST_F (PanelTest, SelectingControlsFillsTheBoxesAndEditsReachTreeAndBlock)
{
    auto panel = makePanel();
    auto& surface = panel->getSurface();

    // Nothing selected: empty boxes, plain captions, edits ignored.
    EXPECT_EQ (panel->getChannelBox().getNumItems(), 0);
    EXPECT_EQ (panel->getMsgTypeCaption().getText(), "Msg Type");

    click (*panel, surface.getControl (MixerSection::pitchWheel));
    EXPECT_FALSE (panel->getMsgTypeBox().isEnabled());
    EXPECT_FALSE (panel->getMessageBox().isEnabled());
    EXPECT_FALSE (panel->getSustainBox().isEnabled());
    EXPECT_EQ (selectedText (panel->getMsgTypeBox()), "4) Pitch Bend");
    EXPECT_EQ (selectedText (panel->getChannelBox()), "1");

    // The tree stores the channel as shown, 3, while the block packs it zero-based into the status
    // byte: 0xe0 for pitch bend plus 3 - 1 gives 0xe2. Control 4 of the tree is record 2 of the
    // block, just as control 2 is record 0 further down.
    choose (panel->getChannelBox(), 3);
    EXPECT_EQ ((int) currentControl (4).getProperty (ids::chan), 3);
    EXPECT_EQ (link().getParameterBlock().pedalWheelRecords[2][1], 0xe2);

    // The keyboard relabels the captions; "+2" in the Octave box stores the octave byte 10.
    click (*panel, surface.getControl (MixerSection::sustainInput));
    click (*panel, surface.getControl (MixerSection::keyboard));
    EXPECT_EQ (panel->getSelectedControl(), &surface.getControl (MixerSection::keyboard));
    EXPECT_FALSE (surface.getControl (MixerSection::sustainInput).getToggleState());
    EXPECT_EQ (panel->getMsgTypeCaption().getText(), "Velocity Curve");
    EXPECT_EQ (panel->getMessageCaption().getText(), "Octave");
    EXPECT_EQ (panel->getSustainCaption().getText(), "Trans");

    // Entries are counted from one and the stored byte 8 stands for "0", so "+2" is entry 7 and is
    // stored as 10. Octave and transposition use the same scale but different bytes of the record.
    choose (panel->getMessageBox(), 7); // "+2"
    EXPECT_EQ ((int) currentControl (1).getProperty (ids::octave), 10);
    EXPECT_EQ (link().getParameterBlock().keysRecord[1], 10);
    choose (panel->getSustainBox(), 7); // "+2"
    EXPECT_EQ ((int) currentControl (1).getProperty (ids::transposition), 10);
    EXPECT_EQ (link().getParameterBlock().keysRecord[2], 10);
    // The curve is stored zero-based, so "Curve 3" becomes 2 in both the tree and the block.
    choose (panel->getMsgTypeBox(), 3); // "Curve 3"
    EXPECT_EQ ((int) currentControl (1).getProperty (ids::curve), 2);
    EXPECT_EQ (link().getParameterBlock().keysRecord[3], 2);
    // The octave chosen earlier must still be shown, as an edit in one box may not reset its
    // neighbours.
    EXPECT_EQ (selectedText (panel->getMessageBox()), "+2");

    // The sustain input's value comes from the entry's number, its polarity from the Sustain box.
    click (*panel, surface.getControl (MixerSection::sustainInput));
    // The list starts at number 0, which puts number 66 at entry 67. Tree and block both receive
    // the number, not the entry's position.
    choose (panel->getMessageBox(), 67); // "66) Sostenuto(Gs)"
    EXPECT_EQ ((int) currentControl (2).getProperty (ids::value), 66);
    EXPECT_EQ (link().getParameterBlock().pedalWheelRecords[0][2], 66);
    // Here tree and block differ: the tree keeps the zero-based entry, 1, while the block holds
    // 127 for it.
    choose (panel->getSustainBox(), 2);
    EXPECT_EQ ((int) currentControl (2).getProperty (ids::sustain), 1);
    EXPECT_EQ (link().getParameterBlock().pedalWheelRecords[0][3], 127);

    // The transpose and octave keys are display only.
    for (auto* child : surface.getChildren())
        if (auto* key = dynamic_cast<MappableButton*> (child); key != nullptr && ! key->isEnabled())
            click (*panel, *key);
    // The sustain input was the last enabled control clicked, so finding it still selected shows
    // that none of the clicks on disabled keys took over the selection.
    EXPECT_EQ (panel->getSelectedControl(), &surface.getControl (MixerSection::sustainInput));
}

TEST_F (PanelTest, KnobHalvesInHuiModeOfferNothing)
{
    auto modes = link().getModesTree();
    // A mode without a map shows the entries of the built-in block. The map is therefore added
    // before the mode becomes current, so that the empty boxes below are due to the mode itself.
    modes.appendChild (MappingTree (ControlMode::proTools).getTree(), nullptr);
    link().setCurrentMode (ControlMode::proTools);

    auto panel = makePanel();
    click (*panel, panel->getSurface().getControl (MixerSection::knobUpperHalf));
    EXPECT_EQ (panel->getMessageBox().getNumItems(), 0);
    EXPECT_EQ (selectedText (panel->getMsgTypeBox()), "<none>");
    EXPECT_EQ (selectedText (panel->getChannelBox()), "<none>");
    EXPECT_EQ (panel->getModeBox().getSelectedItemIndex(), -1);
}

TEST_F (PanelTest, TheRKeyResetsTheCurrentMapAndTheBoxesShowTheDefaults)
{
    auto panel = makePanel();
    click (*panel, panel->getSurface().getControl (MixerSection::modulationWheel));
    choose (panel->getChannelBox(), 9);
    choose (panel->getMessageBox(), 75);
    // Stops the test if the edit never arrived, since the checks for default values would then
    // pass without any reset.
    ASSERT_EQ ((int) currentControl (5).getProperty (ids::chan), 9);

    // The key does its work and still returns false, which tells JUCE that it was not consumed and
    // may be offered to other handlers.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('r')));

    EXPECT_EQ ((int) currentControl (5).getProperty (ids::chan), 1);
    EXPECT_EQ ((int) currentControl (5).getProperty (ids::value), 1);
    EXPECT_TRUE (link().getParameterBlock() == ParameterBlock::builtIn());
    EXPECT_EQ (selectedText (panel->getChannelBox()), "1");
    EXPECT_EQ (selectedText (panel->getMessageBox()), "1) Modulation(GM)");

    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::F1Key)));
    EXPECT_EQ (script.aboutBoxes, 1);
}

TEST_F (PanelTest, SendDataReportsDoneOrTheFailureAndSendsTheEditedBlock)
{
    usePorts ({ "Midi Through Port-0", "Tastrobox 8 Vint" });
    auto panel = makePanel();
    click (*panel, panel->getSurface().getControl (MixerSection::pitchWheel));
    choose (panel->getChannelBox(), 3);

    click (*panel, panel->getSendButton());
    // Success is reported through the same message box call as a failure, so both outcomes end up
    // in script.warnings.
    ASSERT_EQ (script.warnings, juce::StringArray ("Send Mapping: Done!"));

    // 42 messages to the controller: the mode-select message names model 145 and Nuendo.
    ASSERT_EQ (sent->size(), 42u);
    EXPECT_EQ ((*sent)[1].port, "Tastrobox 8 Vint");
    const auto sysex = (*sent)[1].message;
    ASSERT_TRUE (sysex.isSysEx());
    // Data bytes inside a sysex message stay below 0x80, so 145 cannot travel as one byte; the
    // pair 01 11 carries it as 1 * 128 + 17.
    EXPECT_EQ (juce::String::toHexString (sysex.getRawData(), sysex.getRawDataSize()), "f0 1d 03 01 11 00 01 7f f7");
    // Data byte 19 (the pitch wheel's status) travels as nibbles E and 2.
    const auto pitchStatus = (*sent)[3 + 18].message;
    EXPECT_EQ (juce::String::toHexString (pitchStatus.getRawData(), 3), "9f 0e 02");

    // No controller anywhere: the transmission's own failure, under the same title.
    usePorts ({ "Midi Through Port-0" });
    // The port adopted earlier would otherwise remain the selected device although it has left the
    // list. The warnings are emptied as well, because the whole list is compared.
    link().setOutputDeviceName ({});
    script.warnings.clear();
    click (*panel, panel->getSendButton());
    EXPECT_EQ (script.warnings, juce::StringArray ("Send Mapping: No device selected"));
}

TEST_F (PanelTest, ConnectTakesTheChosenPortOnlyWhenConfirmed)
{
    usePorts ({ "Tastrobox 3 Vint", "Tastrobox 6 Vint" });
    auto panel = makePanel();
    ASSERT_EQ (link().getOutputDeviceName(), "Tastrobox 3 Vint");

    // Stands in for the modal dialog: it works the real chooser component and returns the dialog's
    // result, 1 for confirmed and 0 for cancelled. The entry is set without notification, so the
    // button click alone has to pick it up.
    script.chooser = [] (DeviceSelectComponent& chooser)
    {
        chooser.getPortList().setSelectedItemIndex (1, juce::dontSendNotification);
        chooser.buttonClicked (&chooser.getConfirmButton());
        return 1;
    };
    click (*panel, panel->getConnectButton());
    EXPECT_EQ (link().getOutputDeviceName(), "Tastrobox 6 Vint");
    // A confirmed port brings its model along: "6 Vint" is code 144, and 144 - 141 selects picture
    // 3.
    EXPECT_EQ (link().getPid(), 144);
    EXPECT_EQ (panel->getSurface().getKeyboardImageIndex(), 3);

    script.chooser = [] (DeviceSelectComponent& chooser)
    {
        // A different port is highlighted before cancelling, so a dialog that committed the
        // highlighted entry would be caught.
        chooser.getPortList().setSelectedItemIndex (0, juce::dontSendNotification);
        chooser.buttonClicked (&chooser.getCancelButton());
        return 0;
    };
    click (*panel, panel->getConnectButton());
    EXPECT_EQ (link().getOutputDeviceName(), "Tastrobox 6 Vint");
}

TEST_F (PanelTest, ModeSelectorAndMappingFilesSwitchTheMapTheSurfaceEdits)
{
    auto panel = makePanel();
    EXPECT_EQ (selectedText (panel->getModeBox()), "1) Nuendo (MCP)");

    choose (panel->getModeBox(), 3);
    EXPECT_EQ (link().getCurrentMode(), ControlMode::logic);
    click (*panel, panel->getSurface().getControl (MixerSection::expressionInput));
    choose (panel->getChannelBox(), 4);
    EXPECT_EQ (link().getCurrentMap().getProperty (ids::mode).toString(), "Logic");
    EXPECT_EQ ((int) currentControl (3).getProperty (ids::chan), 4);

    // Save the Logic map, switch away, load it back: Logic is current and the picture follows the product code.
    const auto file = settingsDir.getChildFile ("logic.ordo");
    script.fileToSave = file;
    click (*panel, panel->getSaveButton());
    ASSERT_TRUE (file.existsAsFile());

    // Mode and product code are both moved away from their state at saving. Loading must bring the
    // mode back but leave the code at 144.
    choose (panel->getModeBox(), 2);
    link().setPid (144);
    script.fileToLoad = file;
    click (*panel, panel->getLoadButton());
    EXPECT_EQ (link().getCurrentMode(), ControlMode::logic);
    EXPECT_EQ (selectedText (panel->getModeBox()), "3) Logic Pro (MCP)");
    EXPECT_EQ (selectedText (panel->getModelBox()), "Tastrobox 6Vint");
    EXPECT_EQ (panel->getSurface().getKeyboardImageIndex(), 3);
    // The expression input has stayed selected through the mode switch and the load, and its boxes
    // are refilled from the loaded map.
    EXPECT_EQ (selectedText (panel->getChannelBox()), "4");

    // The surface now edits the loaded map.
    choose (panel->getChannelBox(), 6);
    EXPECT_EQ ((int) currentControl (3).getProperty (ids::chan), 6);

    // A product code outside the family shows no model and keeps the picture.
    link().setPid (2000);
    click (*panel, panel->getLoadButton());
    EXPECT_EQ (selectedText (panel->getModelBox()), "<none>");
    EXPECT_EQ (panel->getSurface().getKeyboardImageIndex(), 3);
}

namespace
{
/** The data bytes of the latest transmission the fake ports saw, from the nibble messages after the mode-select
 * message. */
juce::String sentBytes (const std::vector<ordo::test::FakePortLayer::Sent>& sent)
{
    // The sizes are unsigned, so with fewer than 39 messages the start index would wrap round to a
    // huge number.
    jassert (sent.size() >= 42);
    juce::StringArray bytes;
    // Counting from the end picks the latest transmission even when earlier ones were recorded.
    // With 42 messages the index runs from 3 to 39, which gives 37 data bytes.
    for (size_t i = sent.size() - 39; i < sent.size() - 2; ++i)
    {
        const auto* raw = sent[i].message.getRawData();
        // The high nibble comes first: 0e 02 gives 14 * 16 + 2 = 226, or "e2". Padding keeps a
        // small value such as 0 at two digits, so the text lines up with the expected strings.
        bytes.add (juce::String::toHexString (raw[1] * 16 + raw[2]).paddedLeft ('0', 2));
    }
    return bytes.joinIntoString (" ");
}
} // namespace

TEST_F (PanelTest, SwitchingModesShowsAndSendsTheMapOfTheModeSwitchedTo)
{
    usePorts ({ "Tastrobox 5 Vint" });
    auto panel = makePanel();
    auto& keyboard = panel->getSurface().getControl (MixerSection::keyboard);

    choose (panel->getModeBox(), 2); // Cubase
    click (*panel, keyboard);
    choose (panel->getChannelBox(), 5);
    choose (panel->getModeBox(), 1); // Nuendo
    // The keyboard is still selected, but its box must now show Nuendo's own channel and not the 5
    // just given to Cubase.
    EXPECT_EQ (selectedText (panel->getChannelBox()), "1");
    choose (panel->getChannelBox(), 2);

    choose (panel->getModeBox(), 2);
    EXPECT_EQ ((int) currentControl (1).getProperty (ids::chan), 5);
    EXPECT_EQ (selectedText (panel->getChannelBox()), "5");
    click (*panel, panel->getSendButton());
    // Channel 5 gives the status 0x90 + 4 = 0x94; octave and transposition follow at their neutral
    // 8, then curve 0.
    EXPECT_TRUE (sentBytes (*sent).startsWith ("94 08 08 00 f0")) << sentBytes (*sent);

    // The entry the panel shows is the map's: choosing it again changes nothing, choosing another
    // one reaches the map of the mode switched to.
    choose (panel->getChannelBox(), 5);
    choose (panel->getModeBox(), 1);
    // Nuendo's channel is 2 at this point, so 5 is a real change here even though the same entry
    // was the last one chosen under Cubase.
    choose (panel->getChannelBox(), 5);
    EXPECT_EQ ((int) currentControl (1).getProperty (ids::chan), 5);
    EXPECT_EQ (link().getCurrentMode(), ControlMode::nuendo);
}

TEST_F (PanelTest, AFreshMappingSavedAndLoadedAfterARestartShowsAndSendsTheBuiltInSettings)
{
    usePorts ({ "Tastrobox 5 Vint" });
    const auto file = settingsDir.getChildFile ("fresh.ordo");
    {
        // This panel lives only inside the block, so it is destroyed before restartModel() runs
        // and cannot carry anything over to the second panel.
        auto panel = makePanel();
        script.fileToSave = file;
        click (*panel, panel->getSaveButton());
    }
    ASSERT_TRUE (file.existsAsFile());
    restartModel();

    auto panel = makePanel();
    script.fileToLoad = file;
    click (*panel, panel->getLoadButton());

    const std::pair<MixerSection::Control, const char*> shown[] = {
        { MixerSection::sustainInput, "64) Hold Pedal #1*(GM)" },
        { MixerSection::expressionInput, "11) Expression*(GM)" },
        { MixerSection::modulationWheel, "1) Modulation(GM)" },
        { MixerSection::knobUpperHalf, "7) Volume*(GM)" },
        { MixerSection::knobLowerHalf, "10) Pan(GM)" },
    };
    for (const auto& [control, text] : shown)
    {
        click (*panel, panel->getSurface().getControl (control));
        EXPECT_EQ (selectedText (panel->getMessageBox()), juce::String (text));
    }
    click (*panel, panel->getSurface().getControl (MixerSection::keyboard));
    EXPECT_EQ (selectedText (panel->getSustainBox()), "0") << "transposition";
    EXPECT_EQ (selectedText (panel->getMsgTypeBox()), "Curve 1");

    click (*panel, panel->getSendButton());
    const auto builtIn = ParameterBlock::builtIn().transmittedBytes();
    // toHexString() separates bytes with spaces by default, which is the format sentBytes()
    // builds, so the two texts can be compared directly.
    EXPECT_EQ (sentBytes (*sent), juce::String::toHexString (builtIn.data(), (int) builtIn.size()));
}

TEST_F (PanelTest, AModeWithoutAMapShowsTheBuiltInBlockAndTakesNoEdits)
{
    link().setCurrentMode (ControlMode::studioOne);
    auto panel = makePanel();
    // createCopy() is needed because a plain ValueTree copy refers to the same data and would
    // compare equal whatever the edits did.
    const auto modesBefore = link().getModesTree().createCopy();

    click (*panel, panel->getSurface().getControl (MixerSection::pitchWheel));
    EXPECT_EQ (selectedText (panel->getMsgTypeBox()), "4) Pitch Bend");
    // The box must fall back to the channel of the built-in block once the edit has been refused.
    choose (panel->getChannelBox(), 7);
    EXPECT_EQ (selectedText (panel->getChannelBox()), "1");

    click (*panel, panel->getSurface().getControl (MixerSection::keyboard));
    choose (panel->getMessageBox(), 12);
    EXPECT_EQ (selectedText (panel->getMessageBox()), "0");
    panel->keyPressed (juce::KeyPress ('r'));

    EXPECT_TRUE (link().getModesTree().isEquivalentTo (modesBefore));
    EXPECT_EQ (link().getParameterBlock(), ParameterBlock::builtIn());
}

TEST_F (PanelTest, KnobEditsInReaperAreShownAgainAndSent)
{
    usePorts ({ "Tastrobox 5 Vint" });
    auto panel = makePanel();
    script.fileToLoad = ordo::test::modelFixture ("reaper.ordo");
    click (*panel, panel->getLoadButton());
    ASSERT_EQ (link().getCurrentMode(), ControlMode::reaper);

    auto& knob = panel->getSurface().getControl (MixerSection::knobUpperHalf);
    click (*panel, knob);
    choose (panel->getChannelBox(), 3);
    choose (panel->getMessageBox(), 22); // "21) Gp Control #6"

    // Selecting another control and returning refills the boxes from the stored map, so the texts
    // below are not just what the last choices left there.
    click (*panel, panel->getSurface().getControl (MixerSection::keyboard));
    click (*panel, knob);
    EXPECT_EQ (selectedText (panel->getChannelBox()), "3");
    EXPECT_EQ (selectedText (panel->getMessageBox()), "21) Gp Control #6");

    click (*panel, panel->getSendButton());
    // The block ends with the two knob halves. The edited upper half has channel 3 as b2 and
    // number 21 as 15; the lower half keeps channel 1, b0, and number 10, 0a.
    EXPECT_TRUE (sentBytes (*sent).endsWith ("0b b2 15 40 00 0b b0 0a 40 00")) << sentBytes (*sent);
}
