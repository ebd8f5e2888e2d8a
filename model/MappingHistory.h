#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <vector>

/**
    The steps of the maps for undo and redo. A step is a copy of the `modes` tree (every map and
    the current mode) taken after a whole action of the user, so an edit that sets several
    properties, or a load that replaces a map and switches the mode, undoes as one. The product
    code is left out: which keyboard is plugged in is no change to a mapping, and undo must not
    take the model box back.
*/
class MappingHistory
{
public:
    explicit MappingHistory (int maxUndoSteps = 200);

    /** Forgets every step; this state is where undo stops. */
    void reset (const juce::ValueTree& modes);

    /** Records the state after an action; false when it equals the present step. Clears what redo had. */
    bool record (const juce::ValueTree& modes);

    bool canUndo() const noexcept;
    bool canRedo() const noexcept;

    /** The state to go back to, to be restored with restoreInto; an invalid tree when there is none. */
    juce::ValueTree undo();
    juce::ValueTree redo();

    /** The modes tree as a step keeps it. */
    static juce::ValueTree snapshotOf (const juce::ValueTree& modes);

    /**
        Puts a step back into the live modes tree: the maps and the current mode of the step, the
        product code left as it is. The tree stays the same object, so its listeners hear it.
    */
    static void restoreInto (juce::ValueTree& modes, const juce::ValueTree& step);

private:
    std::vector<juce::ValueTree> steps;
    size_t present = 0;
    size_t maxUndoSteps;
};
