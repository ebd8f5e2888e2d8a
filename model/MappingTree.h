#pragma once

#include "model/Identifiers.h"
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

    /** Resets the controls to the defaults of the map's mode; resets the parameter block unless the mode is HUI. */
    void fillDefaults();

    /** The map's mode; Cubase when it has none. */
    ControlMode getMode() const;

    /** The n-th control (0-based); an invalid node when there is none. */
    juce::ValueTree getControl (int n) const;

    /** The first control with this id; an invalid node when there is none. */
    juce::ValueTree getControlById (int controlId) const;

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
