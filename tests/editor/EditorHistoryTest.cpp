// The panel's undo and redo keys, the shortcuts, the marks of what is saved and sent, and the
// MIDI monitor with "touch to select".

#include "PanelTestSupport.h"
#include "model/Identifiers.h"

namespace
{
using editortest::PanelTest;

// JUCE's commandModifier is the Command key on macOS and Ctrl on other systems, so the constants
// are named after the latter.
const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress ctrlShiftZ ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress ctrlY ('y', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress ctrlS ('s', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress ctrlO ('o', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress ctrlReturn (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0);

// usePorts offers this name both as an input and as an output, so sending and the monitor meet the
// same keyboard.
const char* const keyboardPort = "Tastrobox 5 Vint";

class EditorHistory : public PanelTest
{
protected:
    // The port is swapped in before the panel is made, so the panel finds the keyboard at its
    // start and no change of ports has to be reported first.
    void SetUp() override
    {
        PanelTest::SetUp();
        usePorts ({ keyboardPort });
        panel = makePanel();
    }

    // The panel goes first, because it works on what the base class then takes down.
    void TearDown() override
    {
        panel.reset();
        PanelTest::TearDown();
    }

    /** What was sent since the last call. */
    juce::StringArray sentLines()
    {
        // The log is shared with the fake ports and is emptied in place, so they go on writing to
        // the same one and the next call returns just the newer messages.
        auto lines = ordo::test::FakePortLayer::linesOf (*sent);
        sent->clear();
        return lines;
    }

    // Both marks come as one text, the file's on the first line and the keyboard's on the second.
    // One comparison thus also shows that an action left the other mark alone.
    juce::String marks() { return panel->getMarksLabel().getText(); }

    std::unique_ptr<ContentComponent> panel;
};
} // namespace

// Keeps two transmissions, one with channel 1 and one with channel 3, and compares later ones with
// them. Equal data proves that undo and redo reached the mapping itself and not just the boxes.
TEST_F (EditorHistory, UndoAndRedoKeysTakeTheEditBackAndForthAndSendDataFollows)
{
    // The control has to be selected first, since the channel box edits the selected one.
    click (*panel, panel->getSurface().getControl (MixerSection::pitchWheel));
    EXPECT_TRUE (panel->keyPressed (ctrlReturn));
    const auto before = sentLines();
    ASSERT_FALSE (before.isEmpty());
    EXPECT_EQ (marks(), "File: not saved\nKeyboard: up to date");

    choose (panel->getChannelBox(), 3);
    ASSERT_EQ ((int) currentControl (4)[ids::chan], 3);
    EXPECT_EQ (marks(), "File: not saved\nKeyboard: unsent changes");
    click (*panel, panel->getSendButton());
    const auto edited = sentLines();
    ASSERT_NE (edited, before);

    EXPECT_TRUE (panel->keyPressed (ctrlZ));
    EXPECT_EQ ((int) currentControl (4)[ids::chan], 1);
    EXPECT_EQ (selectedText (panel->getChannelBox()), "1");
    // Undo does not bring the mark back to "up to date": the keyboard was last sent channel 3,
    // which the mapping no longer has.
    EXPECT_EQ (marks(), "File: not saved\nKeyboard: unsent changes");
    click (*panel, panel->getSendButton());
    EXPECT_EQ (sentLines(), before);

    // Both redo shortcuts must act alike. Each round ends with an undo, so the second key starts
    // from the same state as the first, and the edit is undone when the loop ends.
    for (const auto& redo : { ctrlShiftZ, ctrlY })
    {
        EXPECT_TRUE (panel->keyPressed (redo));
        EXPECT_EQ (selectedText (panel->getChannelBox()), "3");
        EXPECT_TRUE (panel->keyPressed (ctrlReturn));
        EXPECT_EQ (sentLines(), edited);
        EXPECT_TRUE (panel->keyPressed (ctrlZ));
    }

    // A mode switch, an edit in the new mode and the R key are a step each.
    panel->keyPressed (ctrlShiftZ);
    const auto startMode = link().getCurrentMode();
    auto& modes = panel->getModeBox();
    // Takes whichever of the first two modes is not selected: from index 0 it goes to entry 1,
    // from any other index to entry 0. The assertion below makes sure that the mode really
    // changed.
    choose (modes, modes.getItemId (modes.getSelectedItemIndex() == 0 ? 1 : 0));
    const auto switched = link().getCurrentMode();
    ASSERT_NE (switched, startMode);
    choose (panel->getChannelBox(), 5);
    // keyPressed returns false for R although the key has an effect: the next line finds that the
    // channel is no longer 5.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('r')));
    ASSERT_NE ((int) currentControl (4)[ids::chan], 5);

    // Three undos take back three steps, newest first: the R key, which gives channel 5 again,
    // then that edit, then the mode switch, which leads back to channel 3 in the first mode.
    panel->keyPressed (ctrlZ);
    EXPECT_EQ ((int) currentControl (4)[ids::chan], 5);
    panel->keyPressed (ctrlZ);
    panel->keyPressed (ctrlZ);
    EXPECT_EQ (link().getCurrentMode(), startMode);
    EXPECT_EQ (modes.getSelectedMode(), startMode);
    EXPECT_EQ ((int) currentControl (4)[ids::chan], 3);
    EXPECT_EQ (selectedText (panel->getChannelBox()), "3");
    // A key combination without a command is reported as not handled.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0)));
}

TEST_F (EditorHistory, SendDataToAPortThatRefusesShowsTheFailureAndKeepsTheKeyboardMark)
{
    click (*panel, panel->getSurface().getControl (MixerSection::pitchWheel));
    // One send has to succeed first. Otherwise the mark would read "not sent", and the loop could
    // not show that a failed send leaves "unsent changes" standing.
    click (*panel, panel->getSendButton());
    ASSERT_EQ (script.warnings, juce::StringArray ("Send Mapping: Done!"));
    ASSERT_EQ (marks(), "File: not saved\nKeyboard: up to date");
    choose (panel->getChannelBox(), 3);

    // The MIDI system goes away partway through the next transmission, then from the start.
    ports->refusal->ports.add (keyboardPort);
    for (int taken : { 5, 0 })
    {
        SCOPED_TRACE (taken);
        ports->refusal->taken = taken;
        // Emptied in each round, so that the single warning expected below belongs to this send. A
        // "Done!" after a partial transmission would make the lists differ.
        script.warnings.clear();
        click (*panel, panel->getSendButton());
        EXPECT_EQ (script.warnings,
                   juce::StringArray ("Send Mapping: " + juce::String (keyboardPort) + ": could not open device"));
        EXPECT_EQ (marks(), "File: not saved\nKeyboard: unsent changes");
    }
}

TEST_F (EditorHistory, SaveAddsOrdoToANameWithoutOneAndTheMarksFollowFiles)
{
    script.fileToSave = settingsDir.getChildFile ("studio");
    EXPECT_TRUE (panel->keyPressed (ctrlS));
    const auto written = settingsDir.getChildFile ("studio.ordo");
    EXPECT_TRUE (written.existsAsFile());
    EXPECT_FALSE (settingsDir.getChildFile ("studio").exists());
    // The keyboard mark stays at "not sent" throughout this test, because saving, loading and undo
    // transmit nothing.
    EXPECT_EQ (marks(), "File: up to date\nKeyboard: not sent");

    click (*panel, panel->getSurface().getControl (MixerSection::modulationWheel));
    choose (panel->getChannelBox(), 9);
    EXPECT_EQ (marks(), "File: unsaved changes\nKeyboard: not sent");

    script.fileToLoad = written;
    EXPECT_TRUE (panel->keyPressed (ctrlO));
    // The file was written before the edit to channel 9, so loading it brings back channel 1, and
    // the mapping matches the file again.
    EXPECT_EQ ((int) currentControl (5)[ids::chan], 1);
    EXPECT_EQ (marks(), "File: up to date\nKeyboard: not sent");

    // The load undoes as one step, back to the edit.
    panel->keyPressed (ctrlZ);
    EXPECT_EQ ((int) currentControl (5)[ids::chan], 9);
    // The file mark follows the content: with channel 9 back, the mapping differs from the loaded
    // file once more.
    EXPECT_EQ (marks(), "File: unsaved changes\nKeyboard: not sent");

    // A name with an extension of its own keeps it.
    script.fileToSave = settingsDir.getChildFile ("live.xml");
    click (*panel, panel->getSaveButton());
    EXPECT_TRUE (settingsDir.getChildFile ("live.xml").existsAsFile());
}

// The tests above press these same keys, so a changed shortcut has to be changed in the tooltip
// and in the key constants.
TEST_F (EditorHistory, EachCommandsTooltipNamesItsShortcut)
{
    EXPECT_EQ (panel->getSaveButton().getTooltip(), "Save File (Ctrl+S)");
    EXPECT_EQ (panel->getLoadButton().getTooltip(), "Load File (Ctrl+O)");
    EXPECT_EQ (panel->getSendButton().getTooltip(), "Send Data (Ctrl+Return)");
}

TEST_F (EditorHistory, TheMonitorNamesWhatTheKeyboardSendsAndTouchToSelectSelectsIt)
{
    auto& monitor = panel->getMonitor();
    EXPECT_EQ (monitor.getInputName(), keyboardPort);
    // The input is open while the monitor is hidden, and the message delivered below still adds a
    // line.
    EXPECT_FALSE (monitor.isVisible());

    // The modulation wheel of the built-in mapping sends controller 1 on channel 1.
    click (*panel, panel->getSurface().getControl (MixerSection::pitchWheel));
    ASSERT_EQ (ports->deliver (keyboardPort, juce::MidiMessage::controllerEvent (1, 1, 64)), 1);
    // A delivered message is not listed at once, so the message loop runs until the line is there.
    ASSERT_TRUE (dispatchUntil ([&monitor] { return monitor.getLines().getLines().size() == 1; }));
    // B0 is a controller message on channel 1, 01 the controller and 40 the value 64 in
    // hexadecimal.
    EXPECT_EQ (monitor.getLines().getLines().front(), "Mod         B0 01 40");
    EXPECT_EQ (panel->getSelectedControl()->getControlId(), 4); // touch to select is off

    panel->setMonitorShown (true);
    EXPECT_TRUE (monitor.isVisible());
    EXPECT_TRUE (panel->getMonitorButton().getToggleState());
    // The synchronous notification puts the switch into effect before the next message is
    // delivered.
    monitor.getTouchToSelect().setToggleState (true, juce::sendNotificationSync);
    ports->deliver (keyboardPort, juce::MidiMessage::controllerEvent (1, 1, 65));
    // Controller 99 on channel 16 belongs to no control of the map. It must be listed as "other",
    // in bytes BF 63 01, and must leave the selection on the modulation wheel.
    ports->deliver (keyboardPort, juce::MidiMessage::controllerEvent (16, 99, 1));
    ASSERT_TRUE (dispatchUntil ([&monitor] { return monitor.getLines().getLines().size() == 3; }));
    EXPECT_EQ (monitor.getLines().getLines().front(), "other       BF 63 01");
    ASSERT_NE (panel->getSelectedControl(), nullptr);
    EXPECT_EQ (panel->getSelectedControl()->getControlId(), 5);
    EXPECT_EQ (selectedText (panel->getMessageBox()), "1) Modulation(GM)");

    // Named by the current map: after an edit the wheel's new controller is "Mod".
    choose (panel->getMessageBox(), 8);
    // Read back from the map, so the test need not know which controller item 8 stands for. The
    // bytes of the line depend on it, hence the check of the name alone.
    const int controller = currentControl (5)[ids::value];
    ports->deliver (keyboardPort, juce::MidiMessage::controllerEvent (1, controller, 3));
    ASSERT_TRUE (dispatchUntil ([&monitor] { return monitor.getLines().getLines().size() == 4; }));
    EXPECT_TRUE (monitor.getLines().getLines().front().startsWith ("Mod ")) << monitor.getLines().getLines().front();

    // The keyboard unplugged: the port is closed, and opened again when it is back.
    ports->replug ({}, {});
    settle();
    EXPECT_EQ (monitor.getInputName(), "");
    ports->replug ({ keyboardPort }, { keyboardPort });
    settle();
    EXPECT_EQ (monitor.getInputName(), keyboardPort);
    // The name alone would not prove that the port is open again; a message that arrives does.
    EXPECT_EQ (ports->deliver (keyboardPort, juce::MidiMessage::controllerEvent (1, 1, 64)), 1);

    panel->setMonitorShown (false);
    EXPECT_FALSE (monitor.isVisible());
}
