#include "midi/MidiPortLayer.h"

#include "midi/CapturingPortLayer.h"
#include "midi/JuceMidiBackend.h"
#include "midi/VirtualMidiBackend.h"

#include <mutex>

namespace ordo::midi
{

namespace
{
    struct ProcessWideLayer
    {
        std::mutex mutex;
        std::unique_ptr<MidiPortLayer> layer;
    };

    ProcessWideLayer& processWideLayer()
    {
        // Destroyed at exit, which is when the virtual backend writes its last state file.
        static ProcessWideLayer instance;
        return instance;
    }
} // namespace

std::unique_ptr<MidiPortLayer> createPortLayerFromEnvironment()
{
    std::unique_ptr<MidiPortLayer> layer;
    if (juce::SystemStats::getEnvironmentVariable ("ORDO_MIDI", {}) == "virtual")
        layer = std::make_unique<VirtualMidiBackend> (VirtualSetup::fromEnvironment());
    else
        layer = std::make_unique<JuceMidiBackend>();

    auto capture = VirtualSetup::fileFrom (juce::SystemStats::getEnvironmentVariable ("ORDO_MIDI_CAPTURE", {}));
    if (capture != juce::File())
        layer = std::make_unique<CapturingPortLayer> (std::move (layer), capture);
    return layer;
}

MidiPortLayer& ports()
{
    auto& holder = processWideLayer();
    const std::lock_guard<std::mutex> lock (holder.mutex);
    if (holder.layer == nullptr)
        holder.layer = createPortLayerFromEnvironment();
    return *holder.layer;
}

void setPortLayer (std::unique_ptr<MidiPortLayer> layer)
{
    auto& holder = processWideLayer();
    std::unique_ptr<MidiPortLayer> previous;
    {
        const std::lock_guard<std::mutex> lock (holder.mutex);
        previous = std::move (holder.layer);
        holder.layer = std::move (layer);
    }
    // The old layer goes outside the lock: the virtual backend joins its thread when destroyed.
}

} // namespace ordo::midi
