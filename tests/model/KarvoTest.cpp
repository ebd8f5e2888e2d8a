/*
 * Takes the device link through defaults, edits, mode switches, loads, saves and restarts, and
 * checks that the tree of maps, the current mode, the product code and the parameter block stay in
 * step. Edits go straight into the trees that getModesTree() and getCurrentMap() hand out, and the
 * block is read back to see whether they arrived. link() makes a new link on the first call after
 * restart(), so a reference taken before a restart must not be used after it, and stored settings
 * come in only with loadSettings().
 */
#include "KarvoFixture.h"

#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "model/SettingsLocation.h"
#include "support/Fixtures.h"

namespace
{
// Lists the modes in tree order, so one string comparison shows both which maps there are and
// where each one sits.
juce::StringArray modeKeysOf (const juce::ValueTree& modes)
{
    juce::StringArray keys;
    for (const auto& map : modes)
        keys.add (map[ids::mode].toString());
    return keys;
}

} // namespace

TEST_F (KarvoFixture, FreshLinkHoldsTheFourDefaultMaps)
{
    auto& k = link();
    EXPECT_EQ (modeKeysOf (k.getModesTree()).joinIntoString (","), "Nuendo,Cubase,Logic,Samplitude");
    EXPECT_EQ (k.getCurrentMode(), ControlMode::nuendo);
    EXPECT_EQ (k.getModesTree()[ids::current].toString(), "Nuendo");
    // Comparing two ValueTrees with == asks whether they are the same node, not whether their
    // contents match. The current map must be the child itself, or edits made through it would
    // miss the stored tree.
    EXPECT_EQ (k.getCurrentMap(), k.getModesTree().getChild (0));
    EXPECT_EQ (k.getPid(), 141);
    // The default code 141 is answered without being in the tree; the property appears once
    // setPid() is called, as checked at the end of this test.
    EXPECT_FALSE (k.getModesTree().hasProperty (ids::pid));
    EXPECT_EQ (link().getParameterBlock(), ParameterBlock::builtIn());
    EXPECT_EQ (ordo::settingsFilePath(), settingsFile());

    // None of the four maps is for Pro Tools. The tree keeps the name as it was set, while
    // getCurrentMode() answers Cubase and getCurrentMap() is invalid instead of falling back to
    // the Cubase map.
    k.setCurrentMode (ControlMode::proTools);
    EXPECT_FALSE (k.getCurrentMap().isValid());
    EXPECT_EQ (k.getModesTree()[ids::current].toString(), "Pro Tools");
    EXPECT_EQ (k.getCurrentMode(), ControlMode::cubase);
    EXPECT_EQ (link().getParameterBlock(), ParameterBlock::builtIn())
        << "a mode without a map sends the built-in block";

    k.setPid (143);
    EXPECT_EQ (k.getPid(), 143);
    EXPECT_EQ ((int) k.getModesTree()[ids::pid], 143);
}

TEST_F (KarvoFixture, SettingsSurviveARestartAndTheBlockFollowsThem)
{
    {
        auto& k = link();
        k.setPid (144);
        // MappingTree works on the node it is given, so these edits change the link's own Logic
        // map, child 2, before it becomes the current one.
        auto logic = MappingTree (k.getModesTree().getChild (2));
        logic.getControlById (5).setProperty (ids::chan, 12, nullptr);
        logic.getControlById (1).setProperty (ids::octave, 12, nullptr);
        k.setCurrentMode (ControlMode::logic);
    }
    // A deep copy, to compare with what the next link reads from disk.
    const auto savedModes = link().getModesTree().createCopy();
    const auto savedBlock = link().getParameterBlock();
    // Controls 2 to 5 fill the pedal and wheel records in order, so control 5 is record 3. Channel
    // 12 gives the controller status 0xB0 + 11 = 0xBB.
    EXPECT_EQ (savedBlock.pedalWheelRecords[3][1], 0xBB);
    EXPECT_EQ (savedBlock.keysRecord[1], 12);
    restart();
    ASSERT_TRUE (settingsFile().existsAsFile());

    auto& k = link();
    EXPECT_EQ (k.getCurrentMode(), ControlMode::nuendo) << "nothing read before loadSettings";
    EXPECT_EQ (link().getParameterBlock(), ParameterBlock::builtIn());
    k.loadSettings();
    EXPECT_TRUE (k.getModesTree().isEquivalentTo (savedModes));
    EXPECT_EQ (k.getCurrentMode(), ControlMode::logic);
    EXPECT_EQ (k.getCurrentMap(), k.getModesTree().getChild (2));
    EXPECT_EQ ((int) MappingTree (k.getCurrentMap()).getControlById (5)[ids::chan], 12);
    EXPECT_EQ (k.getPid(), 144);
    // The block is never stored: it is the stored current map again, not the built-in bytes.
    EXPECT_EQ (link().getParameterBlock(), savedBlock);

    // The stored value is the tree as one line of XML under the only key.
    juce::PropertiesFile stored (settingsFile(), ordo::settingsOptions());
    EXPECT_EQ (stored.getAllProperties().getAllKeys().joinIntoString (","), "modes");
    EXPECT_FALSE (stored.getValue ("modes").containsChar ('\n'));
    EXPECT_TRUE (stored.getValue ("modes").startsWith ("<modes current=\"Logic\" pid=\"144\">"));
}

TEST_F (KarvoFixture, TheBlockIsTheCurrentMapAfterEveryChangeOfTheMaps)
{
    auto& k = link();
    // Works the block out afresh from the current map and compares. This would also pass if
    // parameterBlockFor() itself were wrong, which is why single bytes are checked beside it.
    auto followsTheCurrentMap = [&k] { return k.getParameterBlock() == parameterBlockFor (k.getCurrentMap()); };

    // An edit of the current map reaches the block; one of another map does not.
    MappingTree (k.getCurrentMap()).getControlById (2).setProperty (ids::value, 66, nullptr);
    MappingTree (k.getModesTree().getChild (1)).getControlById (2).setProperty (ids::value, 5, nullptr);
    EXPECT_EQ (link().getParameterBlock().pedalWheelRecords[0][2], 66);
    EXPECT_TRUE (followsTheCurrentMap());

    // Switching modes brings the block of the new current map, and back.
    k.setCurrentMode (ControlMode::cubase);
    EXPECT_EQ (link().getParameterBlock().pedalWheelRecords[0][2], 5);
    k.setCurrentMode (ControlMode::nuendo);
    EXPECT_EQ (link().getParameterBlock().pedalWheelRecords[0][2], 66);

    // Resetting the current map resets the block.
    MappingTree (k.getCurrentMap()).fillDefaults();
    EXPECT_EQ (link().getParameterBlock(), ParameterBlock::builtIn());

    // A mode without a map: the built-in block, whatever the other maps hold.
    k.setCurrentMode (ControlMode::reason);
    EXPECT_EQ (link().getParameterBlock(), ParameterBlock::builtIn());
    k.setCurrentMode (ControlMode::cubase);
    EXPECT_TRUE (followsTheCurrentMap());
}

TEST_F (KarvoFixture, SettingsWithoutProductCodeOrWithoutFileKeepTheCurrentOne)
{
    link().loadSettings(); // no file: defaults stay
    EXPECT_EQ (link().getModesTree().getNumChildren(), 4);
    // Ends the link without saving; otherwise it would write its defaults and the file made next
    // would not be the only source of settings.
    restart (false);

    {
        // The inner scope matters: the PropertiesFile writes pending changes when it is destroyed,
        // and that has to happen before loadSettings() reads the file.
        juce::PropertiesFile stored (settingsFile(), ordo::settingsOptions());
        stored.setValue ("modes", "<modes current=\"Pro Tools\"><map mode=\"Cubase\" name=\"Cubase (MCP)\"/></modes>");
    }
    auto& k = link();
    // Set before the load and different from the default 141, so that keeping the present code can
    // be told from going back to the default.
    k.setPid (142);
    k.loadSettings();
    EXPECT_EQ (k.getPid(), 142);
    EXPECT_EQ (k.getModesTree()[ids::current].toString(), "Pro Tools");
    EXPECT_FALSE (k.getCurrentMap().isValid());

    // With no map for the current mode there is nothing to save.
    const auto target = file ("none.ordo");
    EXPECT_EQ (k.saveMapping (target).getErrorMessage(), "Could not save current mapping to disk");
    EXPECT_FALSE (target.exists());
}

TEST_F (KarvoFixture, SavedMappingLoadsBackToTheSameFile)
{
    auto& k = link();
    k.setCurrentMode (ControlMode::cubase);
    auto keys = MappingTree (k.getCurrentMap()).getControlById (1);
    keys.setProperty (ids::curve, 3, nullptr);
    keys.setProperty (ids::transposition, 10, nullptr);

    const auto first = file ("first.ordo"), second = file ("second.ordo");
    ASSERT_TRUE (k.saveMapping (first).wasOk());
    EXPECT_TRUE (first.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const auto blockBefore = link().getParameterBlock();
    ASSERT_TRUE (k.loadMapping (first).wasOk());
    EXPECT_EQ (link().getParameterBlock(), blockBefore);
    EXPECT_EQ (k.getCurrentMap()[ids::mode].toString(), "Cubase");
    // The curve was set as the int 3, but XML attributes carry no types and it comes back as text.
    // That shows the map in the tree is now the loaded one, and the second save must still give
    // the same file.
    EXPECT_TRUE (k.getCurrentMap().getChild (0).getChild (0)[ids::curve].isString());
    ASSERT_TRUE (k.saveMapping (second).wasOk());
    EXPECT_EQ (first.loadFileAsString(), second.loadFileAsString());
    EXPECT_EQ (link().getParameterBlock().keysRecord[3], 3);
    EXPECT_EQ (link().getParameterBlock().keysRecord[2], 10);
}

TEST_F (KarvoFixture, LoadingReplacesTheMapOfItsModeInPlaceOrAppendsIt)
{
    auto& k = link();
    // Neither load below may touch the code, since it belongs to the whole set of maps and not to
    // one of them.
    k.setPid (145);

    ASSERT_TRUE (k.loadMapping (ordo::test::modelFixture ("logic.ordo")).wasOk());
    EXPECT_EQ (modeKeysOf (k.getModesTree()).joinIntoString (","), "Nuendo,Cubase,Logic,Samplitude");
    EXPECT_EQ (k.getCurrentMode(), ControlMode::logic);
    EXPECT_EQ (k.getCurrentMap(), k.getModesTree().getChild (2));
    EXPECT_EQ (k.getCurrentMap().getChild (0).getChild (2)[ids::value].toString(), "60");
    EXPECT_EQ (link().getParameterBlock().pedalWheelRecords[1][1], 0x94);
    EXPECT_EQ (k.getPid(), 145);

    // There is no Reaper map to replace, so this one goes to the end and the positions of the
    // other four stay as they were.
    ASSERT_TRUE (k.loadMapping (ordo::test::modelFixture ("reaper.ordo")).wasOk());
    EXPECT_EQ (modeKeysOf (k.getModesTree()).joinIntoString (","), "Nuendo,Cubase,Logic,Samplitude,Reaper");
    EXPECT_EQ (k.getCurrentMode(), ControlMode::reaper);
    EXPECT_EQ (k.getModesTree()[ids::current].toString(), "Reaper");

    // With Reaper current, knob edits reach the block as a load does.
    auto knob = MappingTree (k.getCurrentMap()).getControlById (6);
    knob.setProperty (ids::chan, 9, nullptr);
    knob.setProperty (ids::value, 33, nullptr);
    // Control 6 is the first jog wheel record. Channel 9 gives 0xB0 + 8 = 0xB8, and the controller
    // number follows in the next byte.
    EXPECT_EQ (link().getParameterBlock().jogWheelRecords[0][1], 0xB8);
    EXPECT_EQ (link().getParameterBlock().jogWheelRecords[0][2], 33);
}

TEST_F (KarvoFixture, MapWithoutModeBecomesTheReachableCubaseMap)
{
    auto& k = link();
    // The map has to land under the mode that getCurrentMode() reports, here Cubase at child 1.
    // Appended without a mode, it could not be found as the current map.
    ASSERT_TRUE (k.loadMapping (ordo::test::modelFixture ("no-mode.ordo")).wasOk());
    EXPECT_EQ (modeKeysOf (k.getModesTree()).joinIntoString (","), "Nuendo,Cubase,Logic,Samplitude");
    EXPECT_EQ (k.getCurrentMode(), ControlMode::cubase);
    ASSERT_TRUE (k.getCurrentMap().isValid());
    EXPECT_EQ (k.getCurrentMap(), k.getModesTree().getChild (1));
    EXPECT_EQ (link().getParameterBlock().keysRecord[1], 8) << "a missing octave reads as the built-in code";
    EXPECT_EQ (link().getParameterBlock().keysRecord[2], 8) << "a missing transposition reads as the built-in code";
}

TEST_F (KarvoFixture, FailedLoadsChangeNothing)
{
    auto& k = link();
    // Mode and code are moved off their defaults first, so a failed load that reset the link would
    // be noticed as well as one that took over part of a file.
    k.setCurrentMode (ControlMode::logic);
    k.setPid (142);
    MappingTree (k.getCurrentMap()).getControlById (1).setProperty (ids::curve, 5, nullptr);
    const auto modesBefore = k.getModesTree().createCopy();
    const auto blockBefore = link().getParameterBlock();

    // The last entry is a folder, which exists but cannot be read as a file; it must fail with the
    // same message as the others.
    const juce::File files[] = { file ("missing.ordo"), ordo::test::modelFixture ("not-xml.ordo"),
                                 ordo::test::modelFixture ("foreign-root.ordo"),
                                 ordo::test::modelFixture ("empty.ordo"), folder };
    for (const auto& f : files)
    {
        const auto result = k.loadMapping (f);
        EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data") << f.getFileName();
        EXPECT_TRUE (k.getModesTree().isEquivalentTo (modesBefore)) << f.getFileName();
        EXPECT_EQ (k.getCurrentMode(), ControlMode::logic);
        EXPECT_EQ (k.getCurrentMap(), k.getModesTree().getChild (2));
        EXPECT_EQ (k.getPid(), 142);
        EXPECT_EQ (link().getParameterBlock(), blockBefore);
    }
}

TEST_F (KarvoFixture, SavingToAnUnwritablePlaceFails)
{
    auto& k = link();
    // A plain file stands where the path needs a folder, so the folders below it cannot be created
    // whatever rights the user running the test has.
    const auto target = file ("no-such-folder").getChildFile ("deeper").getChildFile ("x.ordo");
    ASSERT_TRUE (file ("no-such-folder").replaceWithText ("a file, not a folder"));
    EXPECT_EQ (k.saveMapping (target).getErrorMessage(), "Failed to write mapping file");
}
