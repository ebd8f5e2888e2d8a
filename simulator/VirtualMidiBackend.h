#pragma once

#include "midi/MidiPortLayer.h"
#include "simulator/VirtualSetup.h"

#include <functional>

namespace ordo::simulator
{
class SimulatedController;
}

namespace ordo::midi
{

class VirtualDeliveryCore;

/**
    In-process ports without hardware. The first port (input and output) is the simulated
    controller's, named after its current mode (a test may add further controllers, whose ports
    follow); the extra ports lead nowhere. The controllers' replies reach open inputs on this
    backend's own delivery thread, in order.
*/
class VirtualMidiBackend : public MidiPortLayer
{
public:
    explicit VirtualMidiBackend (const VirtualSetup& setup);

    /** Stops deliveries and writes the controller's state a last time. */
    ~VirtualMidiBackend() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& name) override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& name, MidiInputCallback& callback) override;

    /** Called when the controller switches between normal and firmware-upgrade mode, is unplugged or plugged in. */
    void setPortListChangedCallback (std::function<void()> callback) override;

    /**
        Plugs a controller in again after the unplug fault took its ports away (for tests): it comes
        back in the mode it was in, so one cut off during an upgrade waits in its bootloader.
        False when it was not unplugged.
    */
    bool plugIn (int controller = 0);

    /** Calls the function with the first controller locked (for tests and diagnostics). */
    void inspectController (const std::function<void (const simulator::SimulatedController&)>& inspector);

    /** The same for the controller at this index (0 is the first, then the additional devices in order). */
    void inspectController (int controller,
                            const std::function<void (const simulator::SimulatedController&)>& inspector);

    /** Waits until every reply queued so far has been delivered, or the time is up; true when it was. */
    bool waitUntilIdle (int timeoutMs);

    /**
        Moves a control of the simulated keyboard (for tests): what the control sends at that
        position, following the last mapping the keyboard took, reaches the inputs open on its
        port. Positions as simulator::ControlPlayer reads them; the result says what was sent, or
        why nothing was.
    */
    simulator::PlayedControl play (int controlId, int position, int controller = 0);

    /** How many started inputs listen on the controller's port: a test plays once someone listens. */
    int countListeners (int controller = 0);

private:
    // The ports and the controller, shared with open ports that may outlive the backend.
    std::shared_ptr<VirtualDeliveryCore> core;
};

} // namespace ordo::midi
