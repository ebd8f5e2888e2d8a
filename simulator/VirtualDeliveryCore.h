#pragma once

#include "midi/MidiPortLayer.h"
#include "simulator/SimulatedController.h"
#include "simulator/VirtualSetup.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ordo::midi
{

/** Which port a name in the list stands for: a port of a controller while it shows it, or a plain one. */
struct VirtualPortEntry
{
    juce::String name;
    juce::int64 instance = 0; // a controller's ports get a new instance every time they appear
    int controller = -1;      // index of the controller behind the port; -1 for a plain port

    bool isController() const { return controller >= 0; }
};

/** An input opened on a virtual port, as the delivery thread sees it. */
struct VirtualInputRecord
{
    VirtualPortEntry port;
    MidiInputCallback* callback = nullptr;
    bool started = false;
};

/**
    The simulated controllers behind the virtual ports, and the thread that delivers their
    replies. Messages from the host go straight to a controller; its replies and port changes wait
    in a queue until they are due and then reach every started input on that controller's current
    port, in order. Shared between the backend and the ports it opened, which may outlive it.
*/
class VirtualDeliveryCore
{
public:
    explicit VirtualDeliveryCore (const VirtualSetup& setup);

    /** Stops the delivery thread and writes the first controller's state a last time; safe to call twice. */
    ~VirtualDeliveryCore();
    void shutdown();

    /** The current port names: the controllers' in their order, then the plain ports. */
    juce::StringArray names();

    /** The first port of the current list that bears this name, if there is one. */
    std::optional<VirtualPortEntry> portNamed (const juce::String& name);

    /**
        A message from the host on this port; it reaches the controller only while the port is
        current. False when it did not: the port has vanished, or its controller is leaving. A
        plain port takes everything, as a device nobody watches would.
    */
    bool sendFromHost (const VirtualPortEntry& port, const juce::MidiMessage& message);

    std::shared_ptr<VirtualInputRecord> registerInput (const VirtualPortEntry& port, MidiInputCallback& callback);

    /** Once this returns no callback of the input is running, and none runs while it is stopped. */
    void setStarted (const std::shared_ptr<VirtualInputRecord>& record, bool started);
    void unregisterInput (const std::shared_ptr<VirtualInputRecord>& record);

    int getNumControllers() const { return (int) controllers.size(); }

    /** Calls the function with the controllers locked; an index out of range calls nothing. */
    void inspect (int controller, const std::function<void (const simulator::SimulatedController&)>& inspector);

    /** Waits until every reply queued so far has been delivered, or the time is up; true when it was. */
    bool waitUntilIdle (int timeoutMs);

    /**
        A control of the controller moves: what it sends goes to the started inputs on the
        controller's current port, after the replies queued before it.
    */
    simulator::PlayedControl play (int controller, int controlId, int position);

    /** How many started inputs the controller's current port has. */
    int countListeners (int controller);

    /**
        Called after a controller's ports appeared or vanished, outside the core's lock, on the
        thread that made the change. Once this returns the previous callback no longer runs; it
        must not be called from within the callback.
    */
    void setPortListChangedCallback (std::function<void()> callback);

    /** An unplugged controller is plugged in again and starts in the mode it was in; false when it was not unplugged.
     */
    bool plugIn (int controller);

private:
    using Clock = std::chrono::steady_clock;

    enum class Presence
    {
        normal,
        bootloader,
        unplugged
    };

    struct ControllerSlot
    {
        ControllerSlot (const juce::String& name, const VirtualSetup& setup);

        simulator::SimulatedController controller;
        Presence presence;
        juce::int64 instance = 0;
        // The cable is being pulled: replies already on their way still arrive, but nothing
        // sent from now on reaches the controller.
        bool unplugPending = false;
    };

    struct QueuedOutput
    {
        simulator::ControllerOutput output;
        Clock::time_point due;
        int controller = 0;
        juce::String portName; // the port the controller answered from, before any mode change
    };

    std::vector<VirtualPortEntry> currentPorts() const;
    ControllerSlot* slotFor (const VirtualPortEntry& port);
    bool applyPortChange (ControllerSlot& slot, simulator::ControllerOutput::Kind kind);
    void notifyPortListChanged();
    void saveState();
    void deliverLoop();
    /** Hands one message to every started input on the controller's current port; unlocks meanwhile. */
    void deliverToInputs (std::unique_lock<std::mutex>& lock, int controller, const juce::String& portName,
                          const juce::MidiMessage& message);
    /** When the next clock or active-sensing byte is due, while a clock-rate fault runs; under the lock. */
    std::optional<Clock::time_point> realtimeTickDue();
    void sendRealtimeTick (std::unique_lock<std::mutex>& lock);

    const VirtualSetup setup;
    std::vector<std::unique_ptr<ControllerSlot>> controllers; // the first one writes the state file

    std::mutex mutex;
    std::recursive_mutex deliveryMutex;
    std::condition_variable wake, idle;
    std::deque<QueuedOutput> queue;
    std::vector<std::shared_ptr<VirtualInputRecord>> inputs;
    juce::int64 lastInstance = 0;
    std::optional<Clock::time_point> nextRealtimeTick;
    juce::uint32 realtimeTicks = 0;
    bool delivering = false;
    bool quit = false;
    std::thread thread;

    std::mutex callbackMutex;
    std::function<void()> portListChanged;
};

} // namespace ordo::midi
