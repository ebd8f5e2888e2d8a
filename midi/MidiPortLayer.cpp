#include "midi/MidiPortLayer.h"

#include <mutex>

namespace ordo::midi
{

namespace
{
    struct ProcessWideLayer
    {
        std::mutex mutex;
        std::unique_ptr<MidiPortLayer> layer;
        PortLayerFactory factory = nullptr;
    };

    class PortlessLayer : public MidiPortLayer
    {
    public:
        juce::StringArray getInputNames() override { return {}; }
        juce::StringArray getOutputNames() override { return {}; }
        std::unique_ptr<MidiOutputPort> openOutput (const juce::String&) override { return nullptr; }
        std::unique_ptr<MidiInputPort> openInput (const juce::String&, MidiInputCallback&) override { return nullptr; }
    };

    ProcessWideLayer& processWideLayer()
    {
        // Destroyed at exit, which is when the virtual backend writes its last state file.
        static ProcessWideLayer instance;
        return instance;
    }
} // namespace

juce::String describeUnavailableMidiSystem (MidiPortLayer& layer)
{
    const auto available = layer.checkAvailable();
    return available.wasOk() ? juce::String() : "No MIDI system: " + available.getErrorMessage();
}

MidiPortLayer& ports()
{
    auto& holder = processWideLayer();
    const std::lock_guard<std::mutex> lock (holder.mutex);
    if (holder.layer == nullptr)
        holder.layer = holder.factory != nullptr ? holder.factory() : std::make_unique<PortlessLayer>();
    return *holder.layer;
}

void setPortLayerFactory (PortLayerFactory factory)
{
    auto& holder = processWideLayer();
    const std::lock_guard<std::mutex> lock (holder.mutex);
    holder.factory = factory;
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
