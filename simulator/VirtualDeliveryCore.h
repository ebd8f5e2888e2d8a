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

/** Which port a name in the list stands for: a port of the controller while it shows it, or a plain one. */
struct VirtualPortEntry
{
    juce::String name;
    juce::int64 instance = 0; // the controller's ports get a new instance every time they appear
    bool isController = false;
};

/** An input opened on a virtual port, as the delivery thread sees it. */
struct VirtualInputRecord
{
    VirtualPortEntry port;
    MidiInputCallback* callback = nullptr;
    bool started = false;
};

/**
    The simulated controller behind the virtual ports, and the thread that delivers its replies.
    Messages from the host go straight to the controller; its replies and port changes wait in a
    queue until they are due and then reach every started input on the controller's current port,
    in order. Shared between the backend and the ports it opened, which may outlive it.
*/
class VirtualDeliveryCore
{
public:
    explicit VirtualDeliveryCore (const VirtualSetup& setup);

    /** Stops the delivery thread and writes the controller's state a last time; safe to call twice. */
    ~VirtualDeliveryCore();
    void shutdown();

    /** The current port names, the controller's first. */
    juce::StringArray names();

    /** The port at this index of the current list, if there is one. */
    std::optional<VirtualPortEntry> portAt (int index);

    /** A message from the host on this port; it reaches the controller only while the port is current. */
    void sendFromHost (const VirtualPortEntry& port, const juce::MidiMessage& message);

    std::shared_ptr<VirtualInputRecord> registerInput (const VirtualPortEntry& port, MidiInputCallback& callback);

    /** Once this returns no callback of the input is running, and none runs while it is stopped. */
    void setStarted (const std::shared_ptr<VirtualInputRecord>& record, bool started);
    void unregisterInput (const std::shared_ptr<VirtualInputRecord>& record);

    void inspect (const std::function<void (const simulator::SimulatedController&)>& inspector);

    /** Waits until every reply queued so far has been delivered, or the time is up; true when it was. */
    bool waitUntilIdle (int timeoutMs);

    /**
        Called after the controller's ports appeared or vanished, outside the core's lock, on the
        thread that made the change. Once this returns the previous callback no longer runs; it
        must not be called from within the callback.
    */
    void setPortListChangedCallback (std::function<void()> callback);

    /** An unplugged controller is plugged in again and starts in the mode it was in; false when it was not unplugged.
     */
    bool plugIn();

private:
    using Clock = std::chrono::steady_clock;

    struct QueuedOutput
    {
        simulator::ControllerOutput output;
        Clock::time_point due;
        juce::String portName; // the port the controller answered from, before any mode change
    };

    enum class Presence
    {
        normal,
        bootloader,
        unplugged
    };

    std::vector<VirtualPortEntry> currentPorts() const;
    bool applyPortChange (simulator::ControllerOutput::Kind kind);
    void notifyPortListChanged();
    void saveState();
    void deliverLoop();

    const VirtualSetup setup;
    simulator::SimulatedController controller;

    std::mutex mutex;
    std::recursive_mutex deliveryMutex;
    std::condition_variable wake, idle;
    std::deque<QueuedOutput> queue;
    std::vector<std::shared_ptr<VirtualInputRecord>> inputs;
    Presence presence = Presence::normal;
    juce::int64 controllerInstance = 1;
    bool delivering = false;
    bool quit = false;
    std::thread thread;

    std::mutex callbackMutex;
    std::function<void()> portListChanged;
};

} // namespace ordo::midi
