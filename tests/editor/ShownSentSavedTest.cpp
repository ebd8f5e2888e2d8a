// What the panel shows, what "Send Data" sends and what "Save File" writes are one mapping, after
// any sequence of edits, mode switches, file saves and loads, resets and restarts.

#include "PanelTestSupport.h"
#include "model/ControlTables.h"
#include "model/Identifiers.h"
#include "modes/ModeRules.h"
#include "support/Fixtures.h"

#include <map>
#include <random>
#include <set>

namespace
{
using editortest::PanelTest;

// Both descriptions go through this, so a box without a selection and a block value that is not
// shown give the same word and compare as equal text.
juce::String noneOr (bool shown, int number)
{
    return shown ? juce::String (number) : juce::String ("none");
}

/** What the parameter block sends for one control, in the words describeBoxes uses. */
juce::String describeBlock (int controlId, ControlMode mode, const ParameterBlock& block)
{
    // The low four bits of a status byte hold the channel counted from 0, while the panel counts
    // from 1: 0xB2 gives 3.
    const auto channel = [] (juce::uint8 status) { return (status & 0x0f) + 1; };

    if (controlId == 1)
    {
        // The record holds status, octave, transposition and curve in that order; the text puts
        // the curve first because it follows the order of the boxes.
        const auto& keys = block.keysRecord;
        return "curve " + juce::String (keys[3]) + ", channel " + juce::String (channel (keys[0])) + ", octave " +
               juce::String (keys[1]) + ", transposition " + juce::String (keys[2]);
    }
    if (kindOf (controlId) == ControlKind::pedalAndWheel)
    {
        // Only the low four bits of the first byte are the type, so the upper bits are masked off
        // and a difference there goes unnoticed.
        const auto& record = block.pedalWheelRecords[(size_t) recordIndexFor (controlId)];
        auto text = "type " + juce::String (record[0] & 0x0f) + ", channel " + juce::String (channel (record[1])) +
                    ", value " + juce::String (record[2]);
        // Sustain reads as 1 for exactly the pair 127 and 0 in the last two bytes; every other
        // pair reads as 0.
        if (controlId == 2)
            text << ", sustain " << (record[3] == 127 && record[4] == 0 ? 1 : 0);
        return text;
    }
    // In HUI mode the controller ignores the knob halves, and the panel shows nothing for them.
    const auto& record = block.jogWheelRecords[(size_t) recordIndexFor (controlId)];
    const bool shown = ! modeRules::isHui (mode);
    return "type " + noneOr (shown, record[0]) + ", channel " + noneOr (shown, channel (record[1])) + ", value " +
           noneOr (shown, record[2]);
}

/** What the panel's four boxes show for the selected control, read back as the numbers they stand for. */
juce::String describeBoxes (ContentComponent& panel, int controlId)
{
    const auto index = [] (juce::ComboBox& box) { return box.getSelectedItemIndex(); };
    // The offset turns an entry's index into the number it stands for: with offset 4, the first
    // octave entry reads as 4. An index of -1 means that nothing is selected and gives "none",
    // whatever the offset.
    const auto chosen = [&index] (juce::ComboBox& box, int offset)
    { return noneOr (index (box) >= 0, index (box) + offset); };

    if (controlId == 1)
        return "curve " + chosen (panel.getMsgTypeBox(), 0) + ", channel " + chosen (panel.getChannelBox(), 1) +
               ", octave " + chosen (panel.getMessageBox(), 4) + ", transposition " + chosen (panel.getSustainBox(), 4);

    auto& message = panel.getMessageBox();
    // Arguments are evaluated before noneOr looks at its flag, so typeCodeOfIndex is also called
    // with -1 when the box is empty and has to accept it.
    const auto type = noneOr (index (panel.getMsgTypeBox()) >= 0, typeCodeOfIndex (index (panel.getMsgTypeBox())));
    // The value comes from the box's own list, not from the index, because the entries of this box
    // need not stand for consecutive numbers.
    auto text = "type " + type + ", channel " + chosen (panel.getChannelBox(), 1) + ", value " +
                noneOr (index (message) >= 0, message.getSelectedValue());
    if (controlId == 2)
        text << ", sustain " << chosen (panel.getSustainBox(), 0);
    return text;
}

// The order matters: a number from 0 to 3 is cast to this type in edit(), and the same number
// indexes boxNames.
enum class Box
{
    msgType,
    channel,
    message,
    sustain
};

const char* const boxNames[] = { "Msg Type", "Channel", "Message", "Sustain" };

MapComboBox& boxOf (ContentComponent& panel, Box box)
{
    switch (box)
    {
        case Box::msgType:
            return panel.getMsgTypeBox();
        case Box::channel:
            return panel.getChannelBox();
        case Box::message:
            return panel.getMessageBox();
        case Box::sustain:
            break;
    }
    return panel.getSustainBox();
}

/** The property an entry of a box writes, and the number it writes. */
std::pair<juce::Identifier, int> propertyWritten (int controlId, Box box, MapComboBox& editorBox, int entry)
{
    // The curve is returned for Msg Type whatever the control, which holds only while that box is
    // enabled for the keyboard alone. The caller skips disabled boxes before it asks.
    const bool keyboard = controlId == 1;
    switch (box)
    {
        case Box::msgType:
            return { ids::curve, entry };
        case Box::channel:
            return { ids::chan, entry + 1 };
        case Box::message:
            // Entry 2 stands for octave 6 on the keyboard; for the other controls the number is
            // looked up in the values the box holds at that moment, so this must be called before
            // the choice is made.
            return keyboard ? std::pair { ids::octave, entry + 4 }
                            : std::pair { ids::value, editorBox.getItemValues()[entry] };
        case Box::sustain:
            break;
    }
    return keyboard ? std::pair { ids::transposition, entry + 4 } : std::pair { ids::sustain, entry };
}

// Control ids start at 1 and the enumerators of MixerSection at 0, hence the subtraction here and
// in edit().
juce::String controlNameOf (int controlId)
{
    return MixerSection::controlName ((MixerSection::Control) (controlId - 1));
}

// Drives one panel through random steps. Each step performs an action, notes in the reached set
// which paths it took, and returns an empty text or a description of what went wrong. The test
// body then applies the common rule, so a step checks only what is particular to its action.
class ShownSentSaved : public PanelTest
{
protected:
    // The seed makes a failure repeatable, but uniform_int_distribution may map the same engine
    // output to other numbers in another standard library, so the sequence is only the same with
    // the same library.
    static constexpr unsigned seed = 18;
    static constexpr int numSteps = 700;

    void SetUp() override
    {
        PanelTest::SetUp();
        panel = makePanel();

        // Besides the files the steps save: maps of modes no default map covers, and a Cubase map
        // as an earlier version wrote it (untouched pedals on value 0, the knob halves on 5 and 6,
        // no curve or transposition), which reads as exactly what it says.
        filesToLoad.add (ordo::test::modelFixture ("reaper.ordo"));
        // These maps come straight from MappingTree, so they hold the defaults of their modes.
        // Loading one gives its mode a map for the steps that follow.
        for (auto mode : { ControlMode::proTools, ControlMode::bitwig })
            filesToLoad.add (write (MappingTree (mode).getTree(), modeKey (mode) + ".ordo"));
        filesToLoad.add (writeText ("earlier-cubase.ordo", R"xml(<?xml version="1.0" encoding="UTF-8"?>
<map mode="Cubase" name="Cubase (MCP)"><controls>
<control id="1" kind="piano" type="note" chan="1" value="0" octave="8"/>
<control id="2" kind="pedal-and-wheel" type="cc" chan="1" value="0" sustain="0"/>
<control id="3" kind="pedal-and-wheel" type="cc" chan="1" value="0"/>
<control id="4" kind="pedal-and-wheel" type="pitch" chan="1" value="0"/>
<control id="5" kind="pedal-and-wheel" type="cc" chan="1" value="0"/>
<control id="6" kind="jog-wheel" type="cc" chan="1" value="5"/>
<control id="7" kind="jog-wheel" type="cc" chan="1" value="6"/>
</controls></map>)xml"));
        // Four files so far. Saves are appended behind them, so indexes below this number keep
        // meaning the initial files.
        numFilesAtStart = filesToLoad.size();
    }

    void TearDown() override
    {
        // The panel was built with the link and port layer of the base fixture, so it goes before
        // the base class tears down.
        panel.reset();
        PanelTest::TearDown();
    }

    juce::File write (const juce::ValueTree& map, const juce::String& name)
    {
        const auto file = settingsDir.getChildFile (name);
        // An ASSERT would not compile here, since it returns without a value; a failed write is
        // recorded and the test goes on.
        EXPECT_TRUE (map.createXml()->writeTo (file));
        return file;
    }

    juce::File writeText (const juce::String& name, const juce::String& text)
    {
        const auto file = settingsDir.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    //==============================================================================
    // The rule, checked after every step: an empty text when it holds.

    juce::String checkTheRule()
    {
        // The block is worked out afresh from the map, so a change to the map that did not reach
        // the stored block shows up here. With no map, the result has to equal the built-in block,
        // as other steps demand that block in such a mode.
        const auto map = link().getCurrentMap();
        if (link().getParameterBlock() != parameterBlockFor (map))
            return "the block is not what the current map gives";

        // The boxes describe the selected control only, so without a selection there is nothing to
        // compare and the block check alone counts.
        if (auto* control = panel->getSelectedControl())
        {
            const auto id = control->getControlId();
            const auto shown = describeBoxes (*panel, id);
            const auto sends = describeBlock (id, link().getCurrentMode(), link().getParameterBlock());
            if (shown != sends)
                return controlNameOf (id) + ": the panel shows " + shown + " but the block sends " + sends;
        }
        return {};
    }

    /** A save followed by a load changes nothing: map, mode, block, and the file written again. */
    juce::String checkSaveThenLoad (const juce::File& file)
    {
        // A ValueTree is a handle to shared data. Without the copy, a load that altered the tree
        // in place would be compared with itself and pass.
        const auto mapBefore = link().getCurrentMap().createCopy();
        const auto modeBefore = link().getCurrentMode();
        const auto blockBefore = link().getParameterBlock();

        script.fileToLoad = file;
        click (*panel, panel->getLoadButton());
        if (! link().getCurrentMap().isEquivalentTo (mapBefore) || link().getCurrentMode() != modeBefore)
            return "loading what was just saved changed the map or the mode";
        if (link().getParameterBlock() != blockBefore)
            return "loading what was just saved changed the block";

        const auto again = settingsDir.getChildFile ("again.ordo");
        script.fileToSave = again;
        click (*panel, panel->getSaveButton());
        // Comparing the text is stricter than comparing trees: the order of attributes and the
        // layout of the file have to match too. The second file is overwritten at each save step
        // and never joins the files to load.
        if (again.loadFileAsString() != file.loadFileAsString())
            return "saving the loaded map wrote another file";
        return {};
    }

    //==============================================================================
    int randomBelow (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }

    juce::String edit()
    {
        const int id = 1 + randomBelow (numControls);
        const auto box = (Box) randomBelow (4);
        auto& control = panel->getSurface().getControl ((MixerSection::Control) (id - 1));
        click (*panel, control);
        log ("select " + controlNameOf (id));
        // Selecting alone refills the boxes, so the rule is checked before an edit could hide a
        // wrong display.
        if (auto problem = checkTheRule(); problem.isNotEmpty())
            return problem;

        auto& editorBox = boxOf (*panel, box);
        // Such a step ends as a mere selection. The list of enabled boxes at the end of the test
        // makes sure that the edits which should be possible do happen.
        if (! editorBox.isEnabled() || editorBox.getNumItems() == 0)
            return {};

        const auto mode = link().getCurrentMode();
        // This handle is deliberately no copy: the edit is expected to write into this same tree,
        // which is read again below. The copy of all the modes is for the opposite case, where
        // nothing may change.
        const auto map = link().getCurrentMap();
        const auto modesBefore = link().getModesTree().createCopy();
        // Item ids run from 1 to the number of items, so id 3 is the entry at index 2.
        const int itemId = 1 + randomBelow (editorBox.getNumItems());
        const auto [property, number] = propertyWritten (id, box, editorBox, itemId - 1);
        choose (editorBox, itemId);
        log ("  " + juce::String (boxNames[(int) box]) + " entry " + juce::String (itemId));

        if (! map.isValid())
        {
            reached.insert ("an edit in a mode without a map");
            // With no map there is nowhere to store the choice, so both the stored modes and the
            // block must stay as they were.
            if (! link().getModesTree().isEquivalentTo (modesBefore) ||
                link().getParameterBlock() != ParameterBlock::builtIn())
                return "an edit in a mode without a map changed something";
            return {};
        }

        reached.insert (controlNameOf (id) + ", " + boxNames[(int) box]);
        if (kindOf (id) == ControlKind::jogWheel && modeIndex (mode) >= modeIndex (ControlMode::reaper))
            reached.insert ("a knob edit in Reaper, Studio One, Reason or Bitwig");
        if (modeRules::isHui (mode))
            reached.insert ("an edit in HUI mode");

        // The property is compared as a number because a map read from XML holds its properties as
        // text, whereas an edit may store an integer.
        const auto stored = MappingTree (map).getControlById (id)[property];
        if (static_cast<int> (stored) != number)
            return controlNameOf (id) + ": the entry chosen stands for " + juce::String (number) + ", the map holds " +
                   stored.toString();
        return {};
    }

    juce::String switchMode()
    {
        const int itemId = 1 + randomBelow (panel->getModeBox().getNumItems());
        auto modesBefore = link().getModesTree().createCopy();
        choose (panel->getModeBox(), itemId);
        log ("mode " + modeKey (link().getCurrentMode()));
        reached.insert ("a mode switch");

        // The current mode is the one property a switch may alter. Taking its new value over into
        // the copy lets the comparison cover everything else in the tree.
        modesBefore.setProperty (ids::current, link().getModesTree()[ids::current], nullptr);
        if (! link().getModesTree().isEquivalentTo (modesBefore))
            return "switching modes changed a map";
        return {};
    }

    /** Only the settings or a file can make such a mode current; the panel then follows as after any mode change. */
    juce::String switchToAModeWithoutAMap()
    {
        // Searches from the last mode down and takes the first one without a map. Loads can add
        // maps, so when every mode has one the step does nothing and succeeds.
        for (int i = numControlModes - 1; i >= 0; --i)
        {
            const auto mode = modeFromIndex (i);
            if (! link().getModesTree().getChildWithProperty (ids::mode, modeKey (mode)).isValid())
            {
                link().setCurrentMode (mode);
                // The mode was set on the link behind the panel's back, so the panel has to be
                // told to show it.
                panel->refreshSurface();
                log ("mode " + modeKey (mode) + ", which has no map");
                reached.insert ("a mode without a map");
                if (link().getParameterBlock() != ParameterBlock::builtIn())
                    return "a mode without a map does not send the built-in block";
                return {};
            }
        }
        return {};
    }

    juce::String save()
    {
        // The number grows with each successful save, so no name is used twice; the first is
        // saved-4.ordo. The check for an existing file below relies on that, as an older file of
        // the same name would look like a wrong save.
        const auto file = settingsDir.getChildFile ("saved-" + juce::String (filesToLoad.size()) + ".ordo");
        script.fileToSave = file;
        click (*panel, panel->getSaveButton());
        log ("save " + file.getFileName());
        if (! link().getCurrentMap().isValid())
            return file.exists() ? "a mode without a map was saved" : juce::String();

        reached.insert ("a save and a load");
        filesToLoad.add (file);
        return checkSaveThenLoad (file);
    }

    juce::String load()
    {
        // Half the time one of the files the test began with, so that they stay in play.
        const auto file =
            filesToLoad[randomBelow (2) == 0 ? randomBelow (numFilesAtStart) : randomBelow (filesToLoad.size())];
        script.fileToLoad = file;
        click (*panel, panel->getLoadButton());
        log ("load " + file.getFileName());
        // Cutting at the hyphen groups the files: saved-4.ordo and saved-9.ordo both count as
        // "saved", while a name without a hyphen, such as reaper.ordo, stays whole.
        reached.insert ("a load of " + file.getFileName().upToFirstOccurrenceOf ("-", false, false));

        const auto inFile = juce::ValueTree::fromXml (*juce::XmlDocument::parse (file));
        if (! link().getCurrentMap().isEquivalentTo (inFile))
            return "the current map is not what " + file.getFileName() + " holds";
        return {};
    }

    juce::String resetWithTheRKey()
    {
        panel->keyPressed (juce::KeyPress ('r'));
        const auto mode = link().getCurrentMode();
        log ("R in " + modeKey (mode));
        reached.insert (modeRules::isHui (mode) ? "R in HUI mode" : "R");

        // Outside HUI mode a reset map sends what a fresh map sends.
        if (link().getCurrentMap().isValid() && ! modeRules::isHui (mode) &&
            link().getParameterBlock() != parameterBlockFor (MappingTree (mode).getTree()))
            return "R did not bring back the defaults";
        return {};
    }

    juce::String restart()
    {
        // Taken as a copy, because the model behind the handle is about to be replaced. The panel
        // is destroyed before the model restarts and built again on the new one.
        const auto modesBefore = link().getModesTree().createCopy();
        const auto blockBefore = link().getParameterBlock();
        panel.reset();
        restartModel();
        panel = makePanel();
        log ("restart");
        reached.insert ("a restart");

        if (! link().getModesTree().isEquivalentTo (modesBefore))
            return "the maps did not survive the restart";
        if (link().getParameterBlock() != blockBefore)
            return "after the restart the block is not what it was";
        return {};
    }

    juce::String step()
    {
        // The limits are cumulative: out of 100 rolls, 55 edit, 12 switch modes, 3 go to a mode
        // without a map, 8 save, 10 load, 6 reset and 6 restart. A roll of 68 fails the first two
        // tests and passes the third.
        const int roll = randomBelow (100);
        if (roll < 55)
            return edit();
        if (roll < 67)
            return switchMode();
        if (roll < 70)
            return switchToAModeWithoutAMap();
        if (roll < 78)
            return save();
        if (roll < 88)
            return load();
        if (roll < 94)
            return resetWithTheRKey();
        return restart();
    }

    void log (const juce::String& text)
    {
        // Counts lines, not steps: an edit can log two, so the report may reach back fewer than 40
        // steps.
        steps.add (text);
        if (steps.size() > 40)
            steps.remove (0);
    }

    std::unique_ptr<ContentComponent> panel;
    std::mt19937 random { seed };
    juce::Array<juce::File> filesToLoad;
    int numFilesAtStart = 0;
    juce::StringArray steps; // the latest ones, for the report of a failure
    std::set<juce::String> reached;
};
} // namespace

TEST_F (ShownSentSaved, OneMappingAfterAnySequenceOfEditsModesFilesResetsAndRestarts)
{
    for (int i = 0; i < numSteps; ++i)
    {
        // The step's own finding comes first, as it names the action at fault. The run stops at
        // the first problem, since later steps would start from a state already wrong.
        auto problem = step();
        if (problem.isEmpty())
            problem = checkTheRule();
        if (problem.isNotEmpty())
            FAIL() << "seed " << seed << ", step " << i << ": " << problem << "\nlatest steps:\n"
                   << steps.joinIntoString ("\n");
    }

    // The seed and the number of steps reach every path: each box a control enables, in every kind of state.
    std::set<juce::String> expected = { "an edit in a mode without a map",
                                        "a knob edit in Reaper, Studio One, Reason or Bitwig",
                                        "an edit in HUI mode",
                                        "a mode switch",
                                        "a mode without a map",
                                        "a save and a load",
                                        "a load of reaper.ordo",
                                        "a load of Pro Tools.ordo",
                                        "a load of Bitwig.ordo",
                                        "a load of earlier",
                                        "a load of saved",
                                        "R",
                                        "R in HUI mode",
                                        "a restart" };
    // Msg Type appears for the keyboard only, and control 4 has nothing but its channel. A box
    // newly enabled for a control is edited without being demanded here until it is added.
    const std::map<int, std::vector<Box>> enabledBoxes = {
        { 1, { Box::msgType, Box::channel, Box::message, Box::sustain } },
        { 2, { Box::channel, Box::message, Box::sustain } },
        { 3, { Box::channel, Box::message } },
        { 4, { Box::channel } },
        { 5, { Box::channel, Box::message } },
        { 6, { Box::channel, Box::message } },
        { 7, { Box::channel, Box::message } },
    };
    for (const auto& [id, boxes] : enabledBoxes)
        for (auto box : boxes)
            expected.insert (controlNameOf (id) + ", " + boxNames[(int) box]);

    // Guards against a run that passes because it did too little. Changing the seed, the number of
    // steps or the order of random draws can leave a path unreached, and each one missing is
    // reported.
    for (const auto& path : expected)
        EXPECT_TRUE (reached.count (path) > 0) << "never reached: " << path;
}
