/*
 * Pins the shape and defaults of the trees MappingTree builds for a control mode, and ties them to
 * the built-in parameter block. One text per map lists its seven controls, so a changed default
 * shows as a changed line. The last test covers refilling defaults in place, lookup by id or
 * position, and a map without a tree.
 */
#include "model/MappingTree.h"
#include "model/ParameterBlock.h"

#include <gtest/gtest.h>

namespace
{
// Joins the names in stored order, so the comparisons fix the order of the properties as well.
juce::String propertyNames (const juce::ValueTree& node)
{
    juce::StringArray names;
    for (int i = 0; i < node.getNumProperties(); ++i)
        names.add (node.getPropertyName (i).toString());
    return names.joinIntoString (",");
}

// Optional properties are added only where a control has them, so one gained or lost changes its
// row.
juce::String describeControls (const MappingTree& map)
{
    juce::StringArray rows;
    for (int n = 0; n < 7; ++n)
    {
        auto c = map.getControl (n);
        auto row = c[ids::id].toString() + " " + c[ids::type].toString() + " " + c[ids::chan].toString() + " " +
                   c[ids::value].toString();
        for (auto* extra : { &ids::octave, &ids::curve, &ids::transposition })
            if (c.hasProperty (*extra))
                row << " " << extra->toString() << " " << c[*extra].toString();
        if (c.hasProperty (ids::sustain))
            row << " sustain " << c[ids::sustain].toString();
        rows.add (row);
    }
    return rows.joinIntoString ("\n");
}
} // namespace

TEST (MappingTree, LayoutOfAModeMap)
{
    const MappingTree map (ControlMode::samplitude);
    const auto tree = map.getTree();

    EXPECT_EQ (tree.getType(), ids::map);
    EXPECT_EQ (propertyNames (tree), "mode,name");
    EXPECT_EQ (tree[ids::mode].toString(), "Samplitude");
    EXPECT_EQ (tree[ids::name].toString(), "Samplitude (MCP)");
    ASSERT_EQ (tree.getNumChildren(), 1);
    const auto controls = tree.getChild (0);
    EXPECT_EQ (controls.getType(), ids::controls);
    ASSERT_EQ (controls.getNumChildren(), 7);

    for (int n = 0; n < 7; ++n)
    {
        const auto control = controls.getChild (n);
        EXPECT_EQ (control.getType(), ids::control);
        EXPECT_EQ ((int) control[ids::id], n + 1);
        const juce::String expected = n == 0   ? "id,kind,type,chan,value,octave,curve,transposition"
                                      : n == 1 ? "id,kind,type,chan,value,sustain"
                                               : "id,kind,type,chan,value";
        EXPECT_EQ (propertyNames (control), expected) << n;
    }
    EXPECT_EQ (controls.getChild (0)[ids::kind].toString(), "piano");
    EXPECT_EQ (controls.getChild (3)[ids::kind].toString(), "pedal-and-wheel");
    EXPECT_EQ (controls.getChild (6)[ids::kind].toString(), "jog-wheel");

    // What the built-in block holds: controllers 64, 11 and 1, pitch bend, controllers 7 and 10.
    EXPECT_EQ (describeControls (map), "1 note 1 0 octave 8 curve 0 transposition 8\n"
                                       "2 cc 1 64 sustain 0\n"
                                       "3 cc 1 11\n"
                                       "4 pitch 1 1\n"
                                       "5 cc 1 1\n"
                                       "6 cc 1 7\n"
                                       "7 cc 1 10");
    EXPECT_EQ (map.getMode(), ControlMode::samplitude);
    EXPECT_EQ (MappingTree().getMode(), ControlMode::cubase);
}

TEST (MappingTree, AFreshMapOfEveryModeSendsTheBuiltInBlock)
{
    for (int i = 0; i < numControlModes; ++i)
    {
        const auto m = modeFromIndex (i);
        auto expected = ParameterBlock::builtIn();
        if (m == ControlMode::proTools)
            expected.jogWheelRecords[0][2] = expected.jogWheelRecords[1][2] = 0; // knob halves: value 0 in HUI

        // The tree defaults and the built-in bytes are tested against each other here: changing
        // one alone fails, naming the mode.
        EXPECT_EQ (parameterBlockFor (MappingTree (m).getTree()), expected) << modeKey (m);
    }
}

TEST (MappingTree, FillDefaultsKeepsTheDirectionAndFindsControlsById)
{
    MappingTree map (ControlMode::cubase);
    // A handle on the map's own node. Reading 1 and 0 through it after fillDefaults() shows that
    // the controls are refilled in place and not replaced.
    auto keys = map.getControlById (1);
    keys.setProperty (ids::curve, 4, nullptr);
    keys.setProperty (ids::chan, 9, nullptr);
    // A fresh control has no such property; once set, it must survive fillDefaults().
    map.getControlById (6).setProperty (ids::clockwise, 0, nullptr);

    map.fillDefaults();
    EXPECT_EQ ((int) keys[ids::chan], 1);
    EXPECT_EQ ((int) keys[ids::curve], 0);
    EXPECT_EQ ((int) map.getControlById (6)[ids::clockwise], 0);

    // Ids run from 1 to 7 and positions from 0 to 6, so 8 and 7 are the first beyond the end.
    EXPECT_FALSE (map.getControlById (8).isValid());
    EXPECT_FALSE (map.getControl (7).isValid());

    // Controls found by id, not position; texts read from a file count as numbers.
    auto controls = map.getTree().getChildWithName (ids::controls);
    // Control 7 moves to the front, which leaves control 6 with value 7 at position 6. A lookup by
    // position would give that 7 instead of the expected 10.
    controls.moveChild (6, 0, nullptr);
    controls.getChild (0).setProperty (ids::id, "7", nullptr);
    EXPECT_EQ ((int) map.getControlById (7)[ids::value], 10);

    // An empty map reads as Cubase and changes nothing when filled.
    MappingTree empty { juce::ValueTree() };
    EXPECT_EQ (empty.getMode(), ControlMode::cubase);
    empty.fillDefaults();
    EXPECT_FALSE (empty.getControl (0).isValid());
}
