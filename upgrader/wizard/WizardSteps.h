#pragma once

#include "upgrader/core/UpgradeOwner.h"

#include <juce_core/juce_core.h>

namespace orlo::wizard
{

/** The wizard walks through these five steps, one button each. */
constexpr int stepCount = 5;

constexpr int connectStep = 0;
constexpr int eraseStep = 1;
constexpr int activateStep = 2;
constexpr int firmwareStep = 3;
constexpr int upgradeStep = 4;

/** No step completed yet. */
constexpr int noStep = -1;

/** The caption of step button i; server mode only changes the firmware step's caption. */
juce::String stepButtonText (int step, bool serverMode);

/** The instruction shown beside step i. */
juce::String stepInstruction (int step, bool serverMode);

/** A step button may be clicked once every step before it has been completed (or to repeat one). */
bool isStepButtonEnabled (int button, int completedStep);

/** Fraction shown by the progress bar once this step is the last one completed. */
double progressForCompletedStep (int completedStep);

/** The transfer owns the last fifth of the bar; never more than a full bar. */
using orlo::upgradeProgress;

/** "Firmware Upgrade", followed by ": " and the status when there is one. */
juce::String titleWithStatus (const juce::String& status);

/** The title after the T or M key: a dot marks test mode, " [M]" marks file mode. */
juce::String titleForModes (bool testMode, bool serverMode);

} // namespace orlo::wizard
