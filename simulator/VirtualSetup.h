#pragma once

#include "simulator/FaultPlan.h"
#include "simulator/SimulatedController.h"

namespace ordo::midi
{

/** How the virtual backend is set up: the simulated controller's name, extra ports, faults, state file, start mode. */
struct VirtualSetup
{
    static constexpr const char* defaultDeviceName = "Tastrobox 5 Vint";

    juce::String deviceName { defaultDeviceName };
    juce::StringArray extraPorts;
    simulator::FaultPlan faults;
    juce::File stateFile; // none when it is juce::File()
    simulator::SimulatedController::Mode startMode = simulator::SimulatedController::Mode::normal;

    /**
        Further simulated controllers, for tests that need several keyboards (the environment
        names one): each has ports of its own after the first one's, the same faults and start
        mode, and writes no state file.
    */
    juce::StringArray additionalDevices;

    /** From ORDO_VIRTUAL_DEVICE, ORDO_VIRTUAL_PORTS, ORDO_VIRTUAL_FAULTS, ORDO_VIRTUAL_STATE and ORDO_VIRTUAL_START. */
    static VirtualSetup fromEnvironment();

    /** "bootloader" (letter case and surrounding blanks ignored) starts there; anything else in normal mode. */
    static simulator::SimulatedController::Mode startModeFrom (const juce::String& text);

    /** Names separated by ";", kept as written; empty and blank entries are dropped. */
    static juce::StringArray parsePortList (const juce::String& text);

    /** The given name, or the default when it is empty or blank. */
    static juce::String deviceNameFrom (const juce::String& text);

    /** A path as given in the environment: absolute, or relative to the working folder; empty gives none. */
    static juce::File fileFrom (const juce::String& path);
};

} // namespace ordo::midi
