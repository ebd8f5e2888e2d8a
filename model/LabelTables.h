#pragma once

#include <juce_core/juce_core.h>

/**
    The texts that name values in the editor. The program and pitch tables stay empty until
    fillProgramAndPitchLabels() runs at start-up.
*/

/** 128 labels for the message type of this index (0 note, 1 cc, 2 program, 3 pitch); an empty array otherwise. */
const juce::StringArray& valueLabelTable (int typeIndex);

/** Fills the program and pitch tables with "--"; idempotent. */
void fillProgramAndPitchLabels();

/** "Curve 1" .. "Curve 7" for curves 0..6. */
const juce::StringArray& curveLabels();

/** "-4" .. "+8" for octave codes 4..16 (first entry is code 4). */
const juce::StringArray& octaveLabels();

/** Same texts as the octave labels, for transposition codes 4..16. */
const juce::StringArray& transpositionLabels();

/** "by treading" (0), "by loosening" (1). */
const juce::StringArray& sustainLabels();

/** "Note", "CC", "Program", "Pitch Bend" by message-type index. */
const juce::StringArray& messageTypeLabels();

/** Model names by model index 0..4. */
const juce::StringArray& modelNames();

constexpr int numModels = 5;
constexpr int firstModelProductCode = 141;

/** Product code of a model index (141..145). */
constexpr int productCodeOfModel (int modelIndex) noexcept
{
    return firstModelProductCode + modelIndex;
}
