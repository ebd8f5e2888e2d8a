#pragma once

#include "midi/MidiPortLayer.h"
#include "upgrader/core/ControllerFamily.h"

#include <juce_core/juce_core.h>

/**
    How the editor finds the controller among the machine's MIDI ports.

    The tests on names live in the upgrader's ControllerFamily, shared with the command-line
    tool. The port the user chose or the editor detected is the device link's chosen output.
*/

using orlo::findDefaultDeviceName;
using orlo::listControllerPorts;
using orlo::matchesControllerPortName;
using orlo::modelIndexOf;
using orlo::productCodeOfPort;

/** The input port of the device whose output bears this name; empty when it has none now. */
juce::String findInputPortNameFor (ordo::midi::MidiPortLayer& ports, const juce::String& outputName);
