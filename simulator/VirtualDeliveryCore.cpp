/*
 * Runs simulated MIDI controllers in process and delivers what they send on a separate thread. A
 * host message is fed to its controller on the caller's thread; the replies, and port changes that
 * cannot be applied at once, go through one queue that deliverLoop empties in order. Each port
 * change gives the controller a new instance number, so ports opened under an older one no longer
 * match. mutex guards controllers, queue and inputs, while deliveryMutex is held during input
 * callbacks; where both are needed, deliveryMutex comes first. Listeners are called with mutex
 * released, so they may call back into the core.
 */
#include "simulator/VirtualDeliveryCore.h"

#include <algorithm>

namespace ordo::midi
{

using simulator::ControllerOutput;
using Mode = simulator::SimulatedController::Mode;

VirtualDeliveryCore::ControllerSlot::ControllerSlot (const juce::String& name, const VirtualSetup& setup)
    : controller (name, setup.faults, setup.startMode)
    , presence (setup.startMode == Mode::bootloader ? Presence::bootloader : Presence::normal)
{
}

VirtualDeliveryCore::VirtualDeliveryCore (const VirtualSetup& setupToUse)
    : setup (setupToUse)
{
    controllers.push_back (std::make_unique<ControllerSlot> (setup.deviceName, setup));
    for (const auto& name : setup.additionalDevices)
        controllers.push_back (std::make_unique<ControllerSlot> (name, setup));
    for (auto& slot : controllers)
        slot->instance = ++lastInstance;

    // Started last, in the body: the loop needs the numbered slots, and also callbackMutex and
    // portListChanged, which are declared after thread and so constructed later.
    thread = std::thread ([this] { deliverLoop(); });
}

VirtualDeliveryCore::~VirtualDeliveryCore()
{
    shutdown();
}

void VirtualDeliveryCore::shutdown()
{
    // Open ports may outlive the backend and still switch a controller: nobody listens any more.
    setPortListChangedCallback ({});
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (quit)
            return;
        quit = true;
    }
    wake.notify_all();
    // Joined without holding mutex, which the loop needs to see quit and leave. A callback in
    // progress finishes first; outputs still queued are dropped. The delivery thread itself must
    // not get here, as it cannot join itself.
    if (thread.joinable())
        thread.join();

    const std::lock_guard<std::mutex> lock (mutex);
    for (auto& slot : controllers)
        slot->controller.finish();
    saveState();
}

// Needs mutex held. With the first controller in normal mode, a second one unplugged and one extra
// port, the list holds the first (instance 1, controller 0) and the extra port (instance -1,
// controller -1).
std::vector<VirtualPortEntry> VirtualDeliveryCore::currentPorts() const
{
    std::vector<VirtualPortEntry> ports;
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        const auto& slot = *controllers[i];
        if (slot.presence != Presence::unplugged)
            ports.push_back ({ slot.presence == Presence::normal ? slot.controller.getNormalPortName()
                                                                 : simulator::SimulatedController::bootloaderPortName,
                               slot.instance, (int) i });
    }
    for (int i = 0; i < setup.extraPorts.size(); ++i)
        ports.push_back ({ setup.extraPorts[i], -1 - i, -1 });
    return ports;
}

juce::StringArray VirtualDeliveryCore::names()
{
    const std::lock_guard<std::mutex> lock (mutex);
    juce::StringArray list;
    for (const auto& port : currentPorts())
        list.add (port.name);
    return list;
}

// The entry is a copy that can go stale once the lock is released; slotFor detects that later. Two
// controllers in bootloader mode share one port name, and the lower index wins.
std::optional<VirtualPortEntry> VirtualDeliveryCore::portNamed (const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (mutex);
    for (auto& port : currentPorts())
        if (port.name == name)
            return port;
    return std::nullopt;
}

VirtualDeliveryCore::ControllerSlot* VirtualDeliveryCore::slotFor (const VirtualPortEntry& port)
{
    // A plain port leads nowhere, and a vanished port stays dead even when its name comes back.
    if (! juce::isPositiveAndBelow (port.controller, (int) controllers.size()))
        return nullptr;
    auto* slot = controllers[(size_t) port.controller].get();
    // With a single controller, a port opened as instance 1 stops matching when the bootloader
    // appears (2) and still does not match back in normal mode (3).
    if (port.instance != slot->instance || slot->presence == Presence::unplugged)
        return nullptr;
    return slot;
}

bool VirtualDeliveryCore::sendFromHost (const VirtualPortEntry& port, const juce::MidiMessage& message)
{
    if (! port.isController())
        return true;

    bool portsChanged = false;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto* slot = slotFor (port);
        if (slot == nullptr || slot->unplugPending)
            return false;

        // Taken before feed, which may switch the mode and with it the name; replies must carry
        // the name of the port that was addressed.
        auto answeringPort = slot->controller.getCurrentPortName();
        for (auto& output : slot->controller.feed (message))
        {
            if (output.kind == ControllerOutput::Kind::unplug || output.kind == ControllerOutput::Kind::reenumerate)
                slot->unplugPending = true;

            // A port change without delay is applied here only if nothing is queued. Behind a
            // reply it has to wait, or the new instance would cut that reply off from its inputs.
            if (output.kind == ControllerOutput::Kind::saveState)
                saveState();
            else if (output.kind != ControllerOutput::Kind::reply && output.delayMs == 0 && queue.empty())
                portsChanged = applyPortChange (*slot, output.kind) || portsChanged;
            else
                queue.push_back ({ output, Clock::now() + std::chrono::milliseconds (output.delayMs), port.controller,
                                   answeringPort });
        }
    }
    // Needed even with nothing queued: a port change applied above can start or end the realtime
    // ticks, so the loop must work out its wait again.
    wake.notify_all();
    if (portsChanged)
        notifyPortListChanged();
    return true;
}

std::shared_ptr<VirtualInputRecord> VirtualDeliveryCore::registerInput (const VirtualPortEntry& port,
                                                                        MidiInputCallback& callback)
{
    auto record = std::make_shared<VirtualInputRecord>();
    record->port = port;
    // Kept by address, so the callback object must outlive the registration.
    record->callback = &callback;
    const std::lock_guard<std::mutex> lock (mutex);
    inputs.push_back (record);
    return record;
}

void VirtualDeliveryCore::setStarted (const std::shared_ptr<VirtualInputRecord>& record, bool started)
{
    // Holding the delivery lock means no callback of this input is running once this returns.
    const std::lock_guard<std::recursive_mutex> deliveryLock (deliveryMutex);
    // Taken after deliveryMutex, as in deliverToInputs; the reverse order could deadlock.
    // deliveryMutex is recursive so that a callback can stop its own input.
    const std::lock_guard<std::mutex> lock (mutex);
    record->started = started;
}

void VirtualDeliveryCore::unregisterInput (const std::shared_ptr<VirtualInputRecord>& record)
{
    const std::lock_guard<std::recursive_mutex> deliveryLock (deliveryMutex);
    const std::lock_guard<std::mutex> lock (mutex);
    // A delivery under way may already hold this record among its targets, so erasing it is not
    // enough; the cleared flag makes the delivery skip it.
    record->started = false;
    inputs.erase (std::remove (inputs.begin(), inputs.end(), record), inputs.end());
}

void VirtualDeliveryCore::inspect (int controller,
                                   const std::function<void (const simulator::SimulatedController&)>& inspector)
{
    // The inspector runs with mutex held and must not call core methods that take it.
    const std::lock_guard<std::mutex> lock (mutex);
    if (juce::isPositiveAndBelow (controller, (int) controllers.size()))
        inspector (controllers[(size_t) controller]->controller);
}

bool VirtualDeliveryCore::waitUntilIdle (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (mutex);
    // delivering covers an output already off the queue but not yet handed over. Delayed outputs
    // count as pending, so the timeout has to exceed their delay.
    return idle.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                          [this] { return queue.empty() && ! delivering; });
}

simulator::PlayedControl VirtualDeliveryCore::play (int controller, int controlId, int position)
{
    simulator::PlayedControl played;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (quit || ! juce::isPositiveAndBelow (controller, (int) controllers.size()))
            return { {}, "there is no keyboard " + juce::String (controller) };
        auto& slot = *controllers[(size_t) controller];
        if (slot.presence == Presence::unplugged || slot.unplugPending)
            return { {}, "the keyboard is unplugged" };

        played = slot.controller.play (controlId, position);
        const auto port = slot.controller.getCurrentPortName();
        // Queued as replies without delay, so they line up behind earlier outputs instead of
        // overtaking them.
        for (const auto& message : played.messages)
            queue.push_back ({ { ControllerOutput::Kind::reply, message, 0 }, Clock::now(), controller, port });
    }
    wake.notify_all();
    return played;
}

int VirtualDeliveryCore::countListeners (int controller)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (! juce::isPositiveAndBelow (controller, (int) controllers.size()))
        return 0;
    const auto& slot = *controllers[(size_t) controller];
    if (slot.presence == Presence::unplugged)
        return 0;
    return (int) std::count_if (inputs.begin(), inputs.end(),
                                [&] (const auto& input) {
                                    return input->started && input->port.controller == controller &&
                                           input->port.instance == slot.instance;
                                });
}

// Needs mutex held. On true the caller has to notify the listener after releasing it.
bool VirtualDeliveryCore::applyPortChange (ControllerSlot& slot, ControllerOutput::Kind kind)
{
    // Changes queued behind an unplug have no effect; plugIn brings the ports back.
    if (slot.presence == Presence::unplugged)
        return false;
    if (kind == ControllerOutput::Kind::unplug)
        slot.presence = Presence::unplugged;
    else if (kind == ControllerOutput::Kind::reenumerate)
        slot.unplugPending = false; // the same ports again, as new ones: what was open on the old ones is dead
    else
        slot.presence = kind == ControllerOutput::Kind::showNormalPorts ? Presence::normal : Presence::bootloader;
    slot.instance = ++lastInstance;
    return true;
}

bool VirtualDeliveryCore::plugIn (int controller)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (quit || ! juce::isPositiveAndBelow (controller, (int) controllers.size()))
            return false;
        auto& slot = *controllers[(size_t) controller];
        if (slot.presence != Presence::unplugged)
            return false;

        // Replies still queued from before the cut never arrive.
        queue.erase (std::remove_if (queue.begin(), queue.end(),
                                     [controller] (const QueuedOutput& q) { return q.controller == controller; }),
                     queue.end());
        // Restarted before the mode is read, since the ports to show follow from the mode after
        // the restart.
        slot.controller.restart();
        slot.unplugPending = false;
        slot.presence = slot.controller.getMode() == Mode::normal ? Presence::normal : Presence::bootloader;
        slot.instance = ++lastInstance;
    }
    // Erasing may have emptied the queue while the loop sleeps towards an old due time, so waiters
    // are told from here.
    idle.notify_all();
    notifyPortListChanged();
    return true;
}

void VirtualDeliveryCore::setPortListChangedCallback (std::function<void()> callback)
{
    const std::lock_guard<std::mutex> lock (callbackMutex);
    portListChanged = std::move (callback);
}

void VirtualDeliveryCore::notifyPortListChanged()
{
    // Held during the call, so replacing the callback waits for a running one. It is not
    // recursive: the callback must not bring about another notification on its own thread.
    const std::lock_guard<std::mutex> lock (callbackMutex);
    if (portListChanged)
        portListChanged();
}

void VirtualDeliveryCore::saveState()
{
    if (setup.stateFile == juce::File())
        return;
    // Written beside the target and then moved over it, so a failed write leaves the previous
    // state in place.
    juce::TemporaryFile temporary (setup.stateFile);
    if (temporary.getFile().replaceWithText (juce::JSON::toString (controllers.front()->controller.toJson(), true) +
                                             "\n"))
        temporary.overwriteTargetFileWithTemporary();
}

std::optional<VirtualDeliveryCore::Clock::time_point> VirtualDeliveryCore::realtimeTickDue()
{
    const auto rate = setup.faults.clockRate;
    const bool anyBootloader =
        std::any_of (controllers.begin(), controllers.end(),
                     [] (const auto& slot) { return slot->presence == Presence::bootloader && ! slot->unplugPending; });
    if (! rate || ! anyBootloader)
    {
        nextRealtimeTick.reset();
        return std::nullopt;
    }

    const auto now = Clock::now();
    // A rate of 50 gives 20000 microseconds between ticks. Up to a second late, the old due time
    // is kept and missed ticks follow in quick succession.
    const auto period = std::chrono::microseconds (1000000 / *rate);
    // Far behind (the machine stalled): the clock goes on from now rather than in a burst.
    if (! nextRealtimeTick || *nextRealtimeTick < now - std::chrono::seconds (1))
        nextRealtimeTick = now + period;
    return nextRealtimeTick;
}

// Ticks 0 to 6 send 0xF8, tick 7 sends 0xFE, and so on. The next due time counts from the previous
// one, not from now, so a late tick does not shift the rhythm.
void VirtualDeliveryCore::sendRealtimeTick (std::unique_lock<std::mutex>& lock)
{
    // Mostly clock, now and then active sensing, as a sequencer and a keyboard beside it send.
    const juce::uint8 byte = (realtimeTicks++ % 8 == 7) ? 0xFE : 0xF8;
    *nextRealtimeTick += std::chrono::microseconds (1000000 / *setup.faults.clockRate);

    // Presence is checked controller by controller because deliverToInputs releases the lock, and
    // it may change in between.
    for (size_t i = 0; i < controllers.size(); ++i)
        if (controllers[i]->presence == Presence::bootloader && ! controllers[i]->unplugPending)
            deliverToInputs (lock, (int) i, simulator::SimulatedController::bootloaderPortName,
                             juce::MidiMessage (&byte, 1));
}

void VirtualDeliveryCore::deliverToInputs (std::unique_lock<std::mutex>& lock, int controller,
                                           const juce::String& portName, const juce::MidiMessage& message)
{
    auto& slot = *controllers[(size_t) controller];
    // Shared pointers keep the records alive while the lock is released and inputs can change.
    std::vector<std::shared_ptr<VirtualInputRecord>> targets;
    if (slot.presence != Presence::unplugged)
        for (const auto& input : inputs)
            if (input->port.controller == controller && input->port.instance == slot.instance)
                targets.push_back (input);

    delivering = true;
    lock.unlock();
    {
        const std::lock_guard<std::recursive_mutex> deliveryLock (deliveryMutex);
        for (const auto& target : targets)
        {
            bool started;
            {
                // Read right before each call: the input may have been stopped since targets was
                // filled, even by the callback that just ran.
                const std::lock_guard<std::mutex> stateLock (mutex);
                started = target->started;
            }
            if (started)
                target->callback->handleIncomingMidiMessage (portName, message);
        }
    }
    lock.lock();
    delivering = false;
}

void VirtualDeliveryCore::deliverLoop()
{
    std::unique_lock<std::mutex> lock (mutex);
    while (! quit)
    {
        const auto tick = realtimeTickDue();
        if (tick && Clock::now() >= *tick)
        {
            sendRealtimeTick (lock);
            continue;
        }
        if (queue.empty())
        {
            idle.notify_all();
            if (tick)
                wake.wait_until (lock, *tick);
            else
                wake.wait (lock);
            continue;
        }
        // Only the front counts: a reply without delay behind one due in 50 ms waits for it, which
        // keeps the order.
        if (Clock::now() < queue.front().due)
        {
            wake.wait_until (lock, tick ? std::min (*tick, queue.front().due) : queue.front().due);
            continue;
        }

        // Removed under the same hold of the lock that later sets delivering, so waitUntilIdle
        // cannot see an empty queue in between.
        const auto next = queue.front();
        queue.pop_front();
        auto& slot = *controllers[(size_t) next.controller];
        if (next.output.kind != ControllerOutput::Kind::reply)
        {
            if (applyPortChange (slot, next.output.kind))
            {
                // Still busy for waitUntilIdle until the listener has heard of it.
                delivering = true;
                lock.unlock();
                notifyPortListChanged();
                lock.lock();
                delivering = false;
            }
            continue;
        }

        // Goes to inputs on the port current now, under the name stored when the reply was queued.
        deliverToInputs (lock, next.controller, next.portName, next.output.message);
    }
}

} // namespace ordo::midi
