#pragma once

#include "simulator/FaultPlan.h"

namespace ordo::midi
{

/** How the virtual backend is set up: the simulated controller's name, extra ports, faults, state file. */
struct VirtualSetup
{
    static constexpr const char* defaultDeviceName = "Tastrobox 5 Vint";

    juce::String deviceName { defaultDeviceName };
    juce::StringArray extraPorts;
    simulator::FaultPlan faults;
    juce::File stateFile; // none when it is juce::File()

    /** From ORDO_VIRTUAL_DEVICE, ORDO_VIRTUAL_PORTS, ORDO_VIRTUAL_FAULTS and ORDO_VIRTUAL_STATE. */
    static VirtualSetup fromEnvironment();

    /** Names separated by ";", kept as written; empty and blank entries are dropped. */
    static juce::StringArray parsePortList (const juce::String& text);

    /** The given name, or the default when it is empty or blank. */
    static juce::String deviceNameFrom (const juce::String& text);

    /** A path as given in the environment: absolute, or relative to the working folder; empty gives none. */
    static juce::File fileFrom (const juce::String& path);
};

} // namespace ordo::midi
