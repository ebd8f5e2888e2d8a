#pragma once

#include "model/Identifiers.h"
#include "model/ParameterBlock.h"
#include "modes/ControlMode.h"

/**
    One `map` node of the mapping tree. A value type: copies share the node, and changes through
    any of them change the node.
*/
class MappingTree
{
public:
    /** The default map of Cubase. */
    MappingTree();

    /** The default map of this mode. */
    explicit MappingTree (ControlMode m);

    /** Shares an existing `map` node. */
    explicit MappingTree (const juce::ValueTree& existingMap);

    /** Lays out the default structure: Cubase, seven note controls on channel 1. */
    void build();

    /**
        Resets the controls to the defaults of the map's mode: what the built-in parameter block
        holds, or in HUI mode what this map's own block holds (the knob halves then get channel 1
        and value 0). The `clockwise` and `kind` properties stay as they are.
    */
    void fillDefaults();

    /** The map's mode; Cubase when it has none. */
    ControlMode getMode() const;

    /** The n-th control (0-based); an invalid node when there is none. */
    juce::ValueTree getControl (int n) const;

    /** The first control with this id; an invalid node when there is none. */
    juce::ValueTree getControlById (int controlId) const;

    juce::ValueTree getTree() const { return tree; }

private:
    void fillDefaultsFrom (const ParameterBlock& base);

    juce::ValueTree tree;
};
