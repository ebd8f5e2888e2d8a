#pragma once

#include "upgrader/core/ControllerFamily.h"

#include <juce_core/juce_core.h>

/**
    How the editor finds the controller among the machine's MIDI ports.

    The tests on names live in the upgrader's ControllerFamily, shared with the command-line
    tool; the overloads without arguments read the process-wide port layer afresh.
*/

using orlo::findDefaultDeviceName;
using orlo::listControllerPorts;
using orlo::matchesControllerPortName;
using orlo::modelIndexOf;
using orlo::productCodeOfPort;

/** The port name the user chose or the editor detected; lives for the whole run, never stored. */
juce::String& selectedDeviceName();

/** The family's names among the current output names (see orlo::listControllerPorts). */
juce::StringArray listControllerPorts();

/** First family port of the current outputs whose product code is a Tastrobox Vint model; empty when none. */
juce::String findDefaultDeviceName();

/** The input port of the device whose output bears this name; empty when it has none now. */
juce::String findInputPortNameFor (const juce::String& outputName);
