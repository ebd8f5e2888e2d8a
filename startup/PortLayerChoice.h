#pragma once

#include "midi/MidiPortLayer.h"

namespace ordo::startup
{

/**
    A new port layer as the environment asks for it: the virtual backend with its simulated
    controller when ORDO_MIDI is "virtual", a JACK server's ports when it is "jack", else the
    system's ports; wrapped in a recorder when ORDO_MIDI_CAPTURE names a file.
*/
std::unique_ptr<midi::MidiPortLayer> createPortLayerFromEnvironment();

} // namespace ordo::startup
