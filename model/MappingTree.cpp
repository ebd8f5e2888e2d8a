/*
 * Lays out a map node and fills it with its mode's defaults. The constructors that make a new map
 * build the structure first and then fill it from the built-in block, while the one taking an
 * existing node only shares it. Filling reads the mode from the node itself, so the mode must be
 * set before the defaults are. All writes go without an undo manager.
 */
#include "model/MappingTree.h"

#include "model/ControlNodes.h"
#include "model/ControlTables.h"
#include "model/DefaultLookups.h"
#include "model/ParameterBlock.h"
#include "modes/ModeRules.h"

MappingTree::MappingTree()
    : tree (ids::map)
{
    build();
    fillDefaultsFrom (ParameterBlock::builtIn());
}

MappingTree::MappingTree (ControlMode m)
    : tree (ids::map)
{
    // build() writes Cubase as the mode, so the wanted mode has to be set after it and before the
    // filling, which looks it up.
    build();
    tree.setProperty (ids::mode, modeKey (m), nullptr);
    tree.setProperty (ids::name, modeDisplayName (m), nullptr);
    fillDefaultsFrom (ParameterBlock::builtIn());
}

MappingTree::MappingTree (const juce::ValueTree& existingMap)
    : tree (existingMap)
{
}

void MappingTree::build()
{
    tree.setProperty (ids::mode, modeKey (ControlMode::cubase), nullptr);
    tree.setProperty (ids::name, modeDisplayName (ControlMode::cubase), nullptr);

    auto controls = tree.getOrCreateChildWithName (ids::controls, nullptr);
    // Clearing the old controls lets build() run again on the same node without doubling them.
    controls.removeAllChildren (nullptr);

    for (int n = 0; n < numControls; ++n)
    {
        const int controlId = n + 1;
        juce::ValueTree control (ids::control);
        control.setProperty (ids::id, controlId, nullptr);
        control.setProperty (ids::kind, kindText (kindOf (controlId)), nullptr);
        control.setProperty (ids::type, typeTextOfCode (MessageType::note), nullptr);
        control.setProperty (ids::chan, 1, nullptr);
        control.setProperty (ids::value, 0, nullptr);
        controls.addChild (control, n, nullptr);
    }
}

void MappingTree::fillDefaults()
{
    // In HUI mode a reset keeps what the map sends (types, channels, values, the keys' settings).
    const auto m = getMode();
    // The base block is complete before the first property is written, so a map that serves as its
    // own base is not read while it changes.
    fillDefaultsFrom (modeRules::defaultsStartFromBuiltInBlock (m) ? ParameterBlock::builtIn()
                                                                   : parameterBlockFor (tree));
}

void MappingTree::fillDefaultsFrom (const ParameterBlock& base)
{
    const auto m = getMode();

    for (int n = 0; n < numControls; ++n)
    {
        auto control = getControl (n);
        if (! control.isValid())
            continue; // nothing to fill, as with any write to a missing node
        // The node's own id decides which defaults it gets, so controls in another order are still
        // filled correctly. Only a node without an id goes by position: the third counts as id 3.
        const int controlId = control.hasProperty (ids::id) ? static_cast<int> (control[ids::id]) : n + 1;

        control.setProperty (ids::type, typeTextOfCode (defaultTypeFor (m, controlId, base)), nullptr);
        control.setProperty (ids::chan, defaultChannelFor (m, controlId, base), nullptr);
        control.setProperty (ids::value, defaultValueFor (m, controlId, base), nullptr);

        // Only the keyboard (id 1) has octave, curve and transposition, and only the sustain pedal
        // (id 2) has a polarity. Other controls do not gain these properties here.
        if (controlId == 1)
        {
            control.setProperty (ids::octave, defaultOctaveFor (controlId, base), nullptr);
            control.setProperty (ids::curve, defaultCurveFor (controlId, base), nullptr);
            control.setProperty (ids::transposition, defaultTranspositionFor (controlId, base), nullptr);
        }
        else if (controlId == 2)
        {
            control.setProperty (ids::sustain, defaultSustainFor (controlId), nullptr);
        }
    }
}

ControlMode MappingTree::getMode() const
{
    return tree.hasProperty (ids::mode) ? parseModeKey (tree[ids::mode].toString()) : ControlMode::cubase;
}

juce::ValueTree MappingTree::getControl (int n) const
{
    // A map without a controls node gives an invalid tree at the first step, and its child is
    // invalid too, so no separate check is needed.
    return tree.getChildWithName (ids::controls).getChild (n);
}

juce::ValueTree MappingTree::getControlById (int controlId) const
{
    return controlNodeById (tree, controlId);
}
