#pragma once

#include "midi/MidiPortLayer.h"
#include "upgrader/wizard/MidiPortChooser.h"

#include <functional>

/**
    Lets the user pick the controller's MIDI port, shown by the editor panel as the content of a
    modal dialog. The list is read once, when the chooser is built. The chosen port is preselected
    and stays the chosen one until "Connect", which sets both; only a controller port ends the
    dialog.
*/
class DeviceSelectComponent : public orlo::MidiPortChooser
{
public:
    /** The port chosen so far, and where "Connect" hands the new choice. */
    struct ChosenPort
    {
        juce::String name;
        std::function<void (const juce::String&)> onConnect;
    };

    /** Reads the controller ports, and whether there is a MIDI system at all, from this port layer. */
    DeviceSelectComponent (ordo::midi::MidiPortLayer& ports, ChosenPort chosen);

    /**
        Offers these port names (already filtered by the caller). A non-empty notice (a missing
        MIDI system) is shown above the list, so that an empty list is not taken for "no keyboard".
    */
    DeviceSelectComponent (const juce::StringArray& controllerPorts, ChosenPort chosen,
                           const juce::String& systemNotice = {});
};
