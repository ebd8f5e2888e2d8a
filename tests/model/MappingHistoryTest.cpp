/*
 * Exercises undo and redo on two levels: first MappingHistory and EditMarks alone, on small
 * hand-built trees, then the same behaviour through the fixture's link(), where edits, mode
 * switches, loads and resets each become one step. The link tests change the live map in place,
 * call recordChange(), and compare the held parameter block with one computed from the map.
 * EditMarks compares contents, so undoing back to a saved or sent map turns its mark back to same.
 * The last test covers file name extensions.
 */
#include "KarvoFixture.h"

#include "model/Identifiers.h"
#include "model/MappingFile.h"
#include "model/MappingHistory.h"
#include "model/MappingTree.h"
#include "support/RecordingPortLayer.h"

namespace
{
// Each call builds a new tree, so two calls with the same value give equal contents in separate
// objects. record() refusing the second one shows that it compares contents, not identity.
juce::ValueTree modesWithValue (int value)
{
    juce::ValueTree modes (ids::modes);
    modes.setProperty (ids::current, "Cubase", nullptr);
    modes.setProperty (ids::pid, 141, nullptr);
    juce::ValueTree map (ids::map);
    map.setProperty (ids::mode, "Cubase", nullptr);
    map.setProperty (ids::value, value, nullptr);
    modes.appendChild (map, nullptr);
    return modes;
}

// An invalid tree reads as 0 here, a value the first test does not expect anywhere, so a failed
// undo cannot pass for a restored state.
int valueOf (const juce::ValueTree& modes)
{
    return modes.getChild (0)[ids::value];
}
} // namespace

TEST (MappingHistory, UndoAndRedoWalkTheRecordedStepsAndANewStepDropsWhatRedoHad)
{
    MappingHistory history;
    history.reset (modesWithValue (1));
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.undo().isValid());

    EXPECT_FALSE (history.record (modesWithValue (1))); // nothing changed: no step
    EXPECT_TRUE (history.record (modesWithValue (2)));
    EXPECT_TRUE (history.record (modesWithValue (3)));

    // The states are 1, 2, 3 with 3 current, and undo() returns the state it moves to: 2, then 1.
    EXPECT_EQ (valueOf (history.undo()), 2);
    EXPECT_EQ (valueOf (history.undo()), 1);
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (valueOf (history.redo()), 2);
    EXPECT_TRUE (history.canRedo());

    // The history stands at 2 with 3 still ahead. Recording 7 here drops the 3 and leaves 1, 2, 7,
    // so the next undo gives 2 again.
    EXPECT_TRUE (history.record (modesWithValue (7)));
    EXPECT_FALSE (history.canRedo());
    EXPECT_FALSE (history.redo().isValid());
    EXPECT_EQ (valueOf (history.undo()), 2);
}

TEST (MappingHistory, KeepsABoundedNumberOfStepsAndLeavesTheProductCodeAlone)
{
    // The limit counts steps, not states. After 0 to 10 the current state is 10 and three undos
    // reach 9, 8 and 7, so four states are held.
    MappingHistory history (3);
    history.reset (modesWithValue (0));
    for (int v = 1; v <= 10; ++v)
        history.record (modesWithValue (v));

    int undone = 0;
    juce::ValueTree oldest;
    while (history.canUndo())
    {
        oldest = history.undo();
        ++undone;
    }
    EXPECT_EQ (undone, 3);
    EXPECT_EQ (valueOf (oldest), 7);

    // Which keyboard is plugged in is no step: another product code records nothing, and a
    // restored step keeps the live tree's code.
    auto live = modesWithValue (7);
    // The undo loop left the history at 7, so this tree differs from the current state in the
    // product code alone.
    live.setProperty (ids::pid, 145, nullptr);
    EXPECT_FALSE (history.record (live));
    MappingHistory::restoreInto (live, modesWithValue (9));
    EXPECT_EQ (valueOf (live), 9);
    EXPECT_EQ (static_cast<int> (live[ids::pid]), 145);
}

TEST (EditMarks, CompareTheWholeMapWithWhatWasLastSavedAndSent)
{
    auto map = modesWithValue (1).getChild (0);
    EditMarks marks;
    EXPECT_EQ (marks.fileMark (map), EditMarks::Mark::none);
    EXPECT_EQ (marks.keyboardMark (map), EditMarks::Mark::none);

    marks.savedOrLoaded (map);
    map.setProperty (ids::value, 2, nullptr); // the reference is a copy: a later edit shows
    EXPECT_EQ (marks.fileMark (map), EditMarks::Mark::differs);
    // Now the file reference holds 1 and the keyboard reference 2. Setting the value back to 1
    // below therefore swaps the two marks.
    marks.sent (map);
    EXPECT_EQ (marks.keyboardMark (map), EditMarks::Mark::same);
    map.setProperty (ids::value, 1, nullptr);
    EXPECT_EQ (marks.fileMark (map), EditMarks::Mark::same);
    EXPECT_EQ (marks.keyboardMark (map), EditMarks::Mark::differs);

    EXPECT_EQ (EditMarks::describe (EditMarks::Mark::differs, EditMarks::Mark::none),
               "File: unsaved changes\nKeyboard: not sent");
}

//==============================================================================
class LinkHistory : public KarvoFixture
{
protected:
    /** The pitch wheel's channel in the current map, and the block's pitch wheel status byte follows it. */
    int pitchChannel() { return MappingTree (link().getCurrentMap()).getControlById (4)[ids::chan]; }

    // The write goes through a ValueTree handle into the live map itself; recordChange() then
    // turns it into a step of its own.
    void editPitchChannel (int channel)
    {
        MappingTree (link().getCurrentMap()).getControlById (4).setProperty (ids::chan, channel, nullptr);
        link().recordChange();
    }

    bool blockFollowsTheMap() { return link().getParameterBlock() == parameterBlockFor (link().getCurrentMap()); }
};

TEST_F (LinkHistory, EveryKindOfChangeUndoesAndRedoesWithTheBlockInStep)
{
    auto& k = link();
    k.loadSettings(); // no stored settings: the defaults are where undo stops
    EXPECT_FALSE (k.canUndo());
    const auto startChannel = pitchChannel();
    const auto startMode = k.getCurrentMode();

    editPitchChannel (3);
    const auto editedBlock = link().getParameterBlock();
    k.setCurrentMode (ControlMode::logic);

    const auto saved = file ("edited.ordo");
    k.setCurrentMode (startMode);
    // Saving adds no step: the list of expected undo results below has no entry for it.
    ASSERT_TRUE (k.saveMapping (saved).wasOk());
    editPitchChannel (9);
    ASSERT_TRUE (k.loadMapping (saved).wasOk());    // back to 3, one step of its own
    MappingTree (k.getCurrentMap()).fillDefaults(); // the R key
    k.recordChange();
    EXPECT_EQ (pitchChannel(), startChannel);

    // Backwards: the reset, the load, the edit to 9, the switch back, the switch to Logic, the edit.
    const std::vector<std::pair<ControlMode, int>> expected { { startMode, 3 }, { startMode, 9 },
                                                              { startMode, 3 }, { ControlMode::logic, -1 },
                                                              { startMode, 3 }, { startMode, startChannel } };
    for (const auto& [mode, channel] : expected)
    {
        ASSERT_TRUE (k.undo());
        EXPECT_EQ (k.getCurrentMode(), mode);
        if (channel > 0)
        {
            EXPECT_EQ (pitchChannel(), channel);
        }
        EXPECT_TRUE (blockFollowsTheMap());
    }
    EXPECT_FALSE (k.undo());

    ASSERT_TRUE (k.redo());
    EXPECT_EQ (link().getParameterBlock(), editedBlock);
    while (k.redo())
        EXPECT_TRUE (blockFollowsTheMap());
    EXPECT_EQ (pitchChannel(), startChannel);

    // What undo restores is stored like any change.
    k.undo();
    // The last undo left the loaded state with channel 3, and that is what is read back. The steps
    // themselves do not outlive the restart, so canUndo() is false afterwards.
    restart();
    link().loadSettings();
    EXPECT_EQ (pitchChannel(), 3);
    EXPECT_FALSE (link().canUndo());
}

TEST_F (LinkHistory, AnUnrecordedChangeIsUndoneFirstAndTheModelStaysAsItIs)
{
    auto& k = link();
    editPitchChannel (5);
    k.setPid (145);
    // Written without recordChange(). undo() has to keep this 6 as a state before it goes back to
    // 5, or redo() would have nothing to return to. The product code set in between is no part of
    // the step.
    MappingTree (k.getCurrentMap()).getControlById (4).setProperty (ids::chan, 6, nullptr);

    ASSERT_TRUE (k.undo());
    EXPECT_EQ (pitchChannel(), 5);
    EXPECT_EQ (k.getPid(), 145);
    ASSERT_TRUE (k.redo());
    EXPECT_EQ (pitchChannel(), 6);
}

TEST_F (LinkHistory, MarksFollowSavingLoadingSendingAndUndo)
{
    auto log = std::make_shared<ordo::test::SendLog>();
    usePorts (std::make_unique<ordo::test::RecordingPortLayer> (juce::StringArray { "Tastrobox 5 Vint" }, log));
    useSleeper (std::make_unique<ordo::test::RecordingSleeper> (log));
    using Mark = EditMarks::Mark;

    auto& k = link();
    k.setOutputDeviceName ("Tastrobox 5 Vint");
    EXPECT_EQ (k.fileMark(), Mark::none);
    EXPECT_EQ (k.keyboardMark(), Mark::none);

    editPitchChannel (3);
    ASSERT_TRUE (k.sendMapping (k.getOutputDeviceName()).wasOk());
    EXPECT_EQ (k.keyboardMark(), Mark::same);
    ASSERT_TRUE (k.saveMapping (file ("a.ordo")).wasOk());
    EXPECT_EQ (k.fileMark(), Mark::same);

    editPitchChannel (4);
    EXPECT_EQ (k.fileMark(), Mark::differs);
    EXPECT_EQ (k.keyboardMark(), Mark::differs);
    // Nothing is saved or sent here; the contents are back at channel 3, which is what both
    // references hold.
    k.undo();
    EXPECT_EQ (k.fileMark(), Mark::same);
    EXPECT_EQ (k.keyboardMark(), Mark::same);

    // Another mode's map is another map; a failed send leaves the mark as it was.
    k.setCurrentMode (ControlMode::logic);
    EXPECT_EQ (k.fileMark(), Mark::differs);
    k.setOutputDeviceName ("Gone");
    EXPECT_TRUE (k.sendMapping (k.getOutputDeviceName()).failed());
    EXPECT_EQ (k.keyboardMark(), Mark::differs);

    ASSERT_TRUE (k.loadMapping (file ("a.ordo")).wasOk());
    EXPECT_EQ (k.fileMark(), Mark::same);
}

TEST (MappingFileName, ANameWithoutExtensionGetsOrdo)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const std::pair<const char*, const char*> cases[] = {
        { "studio", "studio.ordo" },
        { "studio.ordo", "studio.ordo" },
        { "studio.xml", "studio.xml" },
        { "live set", "live set.ordo" },
        { "v1.2", "v1.2" },
        { "STUDIO.ORDO", "STUDIO.ORDO" },
    };
    // An existing extension is kept, and the .2 of v1.2 counts as one. The empty File stays empty
    // instead of turning into a path.
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ (withMappingExtension (folder.getChildFile (chosen)).getFileName(), juce::String (written)) << chosen;
    EXPECT_EQ (withMappingExtension (juce::File()), juce::File());
}
