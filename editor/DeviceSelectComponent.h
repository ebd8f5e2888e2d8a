#pragma once

#include "upgrader/wizard/MidiPortChooser.h"

/**
    Lets the user pick the controller's MIDI port, shown by the editor panel as the content of a
    modal dialog. The list is read once, when the chooser is built. The program-wide selected
    name is preselected and stays the chosen one until "Connect", which sets both; only a
    controller port ends the dialog.
*/
class DeviceSelectComponent : public orlo::MidiPortChooser
{
public:
    /** Reads the controller ports, and whether there is a MIDI system at all, from the process-wide port layer. */
    DeviceSelectComponent();

    /**
        Offers these port names (already filtered by the caller). A non-empty notice (a missing
        MIDI system) is shown above the list, so that an empty list is not taken for "no keyboard".
    */
    explicit DeviceSelectComponent (const juce::StringArray& controllerPorts, const juce::String& systemNotice = {});
};
