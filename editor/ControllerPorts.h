#pragma once

#include <juce_core/juce_core.h>

/**
    How the editor finds the controller among the machine's MIDI ports.

    The pure tests take their port lists as arguments so they can be checked without any port
    layer; the overloads without arguments read the process-wide port layer afresh.
*/

/** The port name the user chose or the editor detected; lives for the whole run, never stored. */
juce::String& selectedDeviceName();

/** True for a name of the controller family ("Tastrobox" and "Vint", or "orlo" and "midi"; case matters). */
bool matchesControllerPortName (const juce::String& portName);

/** The family's names among these output names, in their order, without duplicates or blank names. */
juce::StringArray listControllerPorts (const juce::StringArray& outputNames);
juce::StringArray listControllerPorts();

/** First family port whose product code is a Tastrobox Vint model; empty when there is none. */
juce::String findDefaultDeviceName (const juce::StringArray& outputNames);
juce::String findDefaultDeviceName();

/** The product code a port name gives (the upgrader's product table); 2000 when unknown. */
int productCodeOfPort (const juce::String& portName);

/** The model box's index (0..4) of a product code, or -1 outside the family's codes 141..145. */
int modelIndexOf (int productCode);
