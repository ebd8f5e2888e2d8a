/*
 * Opens virtual MIDI ports by name and ties each to the port instance found at that moment. An
 * open port does not follow its controller through a mode switch or replug: it goes dead, and the
 * name has to be opened again. Each open port shares ownership of the core, so it can still be
 * used and destroyed after the backend is gone.
 */
#include "simulator/VirtualMidiBackend.h"

#include "simulator/VirtualDeliveryCore.h"

// The port adapters: the backend and its open ports only hand calls to the shared delivery core
// (VirtualDeliveryCore), which holds the controller, the queue and the delivery thread.

namespace ordo::midi
{

namespace
{
    class VirtualOutput : public MidiOutputPort
    {
    public:
        VirtualOutput (std::shared_ptr<VirtualDeliveryCore> coreToUse, VirtualPortEntry portToUse)
            : core (std::move (coreToUse))
            , port (std::move (portToUse))
        {
        }

        juce::String getName() const override { return port.name; }
        bool sendMessageNow (const juce::MidiMessage& message) override { return core->sendFromHost (port, message); }

        bool sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            bool all = true;
            // The send stands left of && so that it runs even after a failure: if the second of
            // three messages is refused, the third is still tried and the result is false.
            // Timestamps in the buffer are ignored.
            for (const auto metadata : buffer)
                all = core->sendFromHost (port, metadata.getMessage()) && all;
            return all;
        }

    private:
        std::shared_ptr<VirtualDeliveryCore> core;
        VirtualPortEntry port;
    };

    class VirtualInput : public MidiInputPort
    {
    public:
        VirtualInput (std::shared_ptr<VirtualDeliveryCore> coreToUse, std::shared_ptr<VirtualInputRecord> recordToUse)
            : core (std::move (coreToUse))
            , record (std::move (recordToUse))
        {
        }

        // Waits for a callback running on the delivery thread, so the callback object may be
        // destroyed once this returns.
        ~VirtualInput() override { core->unregisterInput (record); }

        juce::String getName() const override { return record->port.name; }
        void start() override { core->setStarted (record, true); }
        void stop() override { core->setStarted (record, false); }

    private:
        std::shared_ptr<VirtualDeliveryCore> core;
        std::shared_ptr<VirtualInputRecord> record;
    };
} // namespace

VirtualMidiBackend::VirtualMidiBackend (const VirtualSetup& setup)
    : core (std::make_shared<VirtualDeliveryCore> (setup))
{
}

VirtualMidiBackend::~VirtualMidiBackend()
{
    // Called explicitly because open ports may keep the core alive, and its own destructor would
    // then run much later.
    core->shutdown();
}

juce::StringArray VirtualMidiBackend::getInputNames()
{
    return core->names();
}

juce::StringArray VirtualMidiBackend::getOutputNames()
{
    return core->names();
}

std::unique_ptr<MidiOutputPort> VirtualMidiBackend::openOutput (const juce::String& name)
{
    auto port = core->portNamed (name);
    if (! port)
        return nullptr;
    return std::make_unique<VirtualOutput> (core, *port);
}

std::unique_ptr<MidiInputPort> VirtualMidiBackend::openInput (const juce::String& name, MidiInputCallback& callback)
{
    auto port = core->portNamed (name);
    if (! port)
        return nullptr;
    // The input starts out stopped. If the port vanishes between the lookup and the registration,
    // the input still opens but receives nothing.
    return std::make_unique<VirtualInput> (core, core->registerInput (*port, callback));
}

void VirtualMidiBackend::setPortListChangedCallback (std::function<void()> callback)
{
    core->setPortListChangedCallback (std::move (callback));
}

bool VirtualMidiBackend::plugIn (int controller)
{
    return core->plugIn (controller);
}

void VirtualMidiBackend::inspectController (
    const std::function<void (const simulator::SimulatedController&)>& inspector)
{
    core->inspect (0, inspector);
}

void VirtualMidiBackend::inspectController (
    int controller, const std::function<void (const simulator::SimulatedController&)>& inspector)
{
    core->inspect (controller, inspector);
}

bool VirtualMidiBackend::waitUntilIdle (int timeoutMs)
{
    return core->waitUntilIdle (timeoutMs);
}

simulator::PlayedControl VirtualMidiBackend::play (int controlId, int position, int controller)
{
    // The core takes the controller index first. All three arguments are int, so the compiler
    // would not notice a swap.
    return core->play (controller, controlId, position);
}

int VirtualMidiBackend::countListeners (int controller)
{
    return core->countListeners (controller);
}

} // namespace ordo::midi
