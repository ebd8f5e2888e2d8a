/*
 * Picks the MIDI backend from one environment variable and, when a second one names a file, puts a
 * capturing layer around it, so that the caller gets a single port layer either way.
 */
#include "startup/PortLayerChoice.h"

#include "midi/CapturingPortLayer.h"
#include "midi/JuceMidiBackend.h"
#if ORDO_WITH_JACK
#include "midi/jack/JackMidiBackend.h"
#endif
#include "simulator/VirtualMidiBackend.h"

namespace ordo::startup
{

std::unique_ptr<midi::MidiPortLayer> createPortLayerFromEnvironment()
{
    std::unique_ptr<midi::MidiPortLayer> layer;
    const auto backend = juce::SystemStats::getEnvironmentVariable ("ORDO_MIDI", {});
    // The match is exact: an unset variable, or "Virtual" with a capital, ends at the system's
    // ports.
    if (backend == "virtual")
        layer = std::make_unique<midi::VirtualMidiBackend> (midi::VirtualSetup::fromEnvironment());
    else if (backend == "jack")
#if ORDO_WITH_JACK
        layer = std::make_unique<midi::JackMidiBackend>();
#else
        layer = midi::makeUnavailableLayer ("this build has no JACK backend");
#endif
    else
        layer = std::make_unique<midi::JuceMidiBackend>();

    auto capture = midi::VirtualSetup::fileFrom (juce::SystemStats::getEnvironmentVariable ("ORDO_MIDI_CAPTURE", {}));
    // An empty juce::File means no capture; otherwise the wrapper takes over the backend.
    if (capture != juce::File())
        layer = std::make_unique<midi::CapturingPortLayer> (std::move (layer), capture);
    return layer;
}

} // namespace ordo::startup
