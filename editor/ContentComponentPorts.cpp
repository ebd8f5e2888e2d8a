#include "editor/ContentComponent.h"

#include "editor/ControllerPorts.h"
#include "editor/KeyboardFollowing.h"
#include "midi/MidiPortLayer.h"

// The panel and the ports as they come and go while it runs: keyboards plugged in or out.

void ContentComponent::portListChanged()
{
    const auto followUp = followConnectedKeyboard ({ selectedDeviceName(), deviceChosenWithConnect, modelChosenByUser },
                                                   ordo::midi::ports().getOutputNames());
    selectedDeviceName() = followUp.selectedName;
    if (followUp.adoptProduct)
        adoptDetectedProduct();
}
