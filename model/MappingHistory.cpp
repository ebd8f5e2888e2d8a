/*
 * Keeps undo and redo as a list of full snapshots with an index to the present one. Undo and redo
 * only move the index and return a step; the caller puts it into the live tree with restoreInto.
 * The list holds at least one step from construction on, so the present index is valid.
 */
#include "model/MappingHistory.h"

#include "model/Identifiers.h"

MappingHistory::MappingHistory (int maxUndo)
    : maxUndoSteps ((size_t) juce::jmax (1, maxUndo))
{
    reset (juce::ValueTree (ids::modes));
}

juce::ValueTree MappingHistory::snapshotOf (const juce::ValueTree& modes)
{
    auto copy = modes.createCopy();
    copy.removeProperty (ids::pid, nullptr);
    return copy;
}

void MappingHistory::restoreInto (juce::ValueTree& modes, const juce::ValueTree& step)
{
    // The copy below replaces every property, and steps carry no product code, so it is read first
    // and set again afterwards.
    const bool hadPid = modes.hasProperty (ids::pid);
    const auto pid = modes[ids::pid];

    modes.copyPropertiesAndChildrenFrom (step.createCopy(), nullptr);
    if (hadPid)
        modes.setProperty (ids::pid, pid, nullptr);
}

void MappingHistory::reset (const juce::ValueTree& modes)
{
    steps.clear();
    steps.push_back (snapshotOf (modes));
    present = 0;
}

bool MappingHistory::record (const juce::ValueTree& modes)
{
    auto step = snapshotOf (modes);
    if (step.isEquivalentTo (steps[present]))
        return false;

    steps.erase (steps.begin() + (std::ptrdiff_t) present + 1, steps.end());
    steps.push_back (std::move (step));
    // The present state takes a place too: 200 undo steps need 201 snapshots. Beyond that the
    // oldest goes, and undo then stops one state later.
    if (steps.size() > maxUndoSteps + 1)
        steps.erase (steps.begin());
    present = steps.size() - 1;
    return true;
}

bool MappingHistory::canUndo() const noexcept
{
    return present > 0;
}

bool MappingHistory::canRedo() const noexcept
{
    return present + 1 < steps.size();
}

juce::ValueTree MappingHistory::undo()
{
    if (! canUndo())
        return {};
    return steps[--present];
}

juce::ValueTree MappingHistory::redo()
{
    if (! canRedo())
        return {};
    return steps[++present];
}
