#include "simulator/VirtualDeliveryCore.h"

#include <algorithm>

namespace ordo::midi
{

using simulator::ControllerOutput;

VirtualDeliveryCore::VirtualDeliveryCore (const VirtualSetup& setupToUse)
    : setup (setupToUse)
    , controller (setup.deviceName, setup.faults, setup.startMode)
    , presence (setup.startMode == simulator::SimulatedController::Mode::bootloader ? Presence::bootloader
                                                                                    : Presence::normal)
{
    thread = std::thread ([this] { deliverLoop(); });
}

VirtualDeliveryCore::~VirtualDeliveryCore()
{
    shutdown();
}

void VirtualDeliveryCore::shutdown()
{
    // Open ports may outlive the backend and still switch the controller: nobody listens any more.
    setPortListChangedCallback ({});
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (quit)
            return;
        quit = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();

    const std::lock_guard<std::mutex> lock (mutex);
    controller.finish();
    saveState();
}

std::vector<VirtualPortEntry> VirtualDeliveryCore::currentPorts() const
{
    std::vector<VirtualPortEntry> ports;
    if (presence != Presence::unplugged)
        ports.push_back ({ presence == Presence::normal ? controller.getNormalPortName()
                                                        : simulator::SimulatedController::bootloaderPortName,
                           controllerInstance, true });
    for (int i = 0; i < setup.extraPorts.size(); ++i)
        ports.push_back ({ setup.extraPorts[i], -1 - i, false });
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

std::optional<VirtualPortEntry> VirtualDeliveryCore::portAt (int index)
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto ports = currentPorts();
    if (! juce::isPositiveAndBelow (index, (int) ports.size()))
        return std::nullopt;
    return ports[(size_t) index];
}

void VirtualDeliveryCore::sendFromHost (const VirtualPortEntry& port, const juce::MidiMessage& message)
{
    bool portsChanged = false;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // A plain port leads nowhere, and a vanished port stays dead even when its name comes back.
        if (! port.isController || port.instance != controllerInstance || presence == Presence::unplugged)
            return;

        auto answeringPort = controller.getCurrentPortName();
        for (auto& output : controller.feed (message))
        {
            if (output.kind == ControllerOutput::Kind::saveState)
                saveState();
            else if (output.kind != ControllerOutput::Kind::reply && output.delayMs == 0 && queue.empty())
                portsChanged = applyPortChange (output.kind) || portsChanged;
            else
                queue.push_back ({ output, Clock::now() + std::chrono::milliseconds (output.delayMs), answeringPort });
        }
    }
    wake.notify_all();
    if (portsChanged)
        notifyPortListChanged();
}

std::shared_ptr<VirtualInputRecord> VirtualDeliveryCore::registerInput (const VirtualPortEntry& port,
                                                                        MidiInputCallback& callback)
{
    auto record = std::make_shared<VirtualInputRecord>();
    record->port = port;
    record->callback = &callback;
    const std::lock_guard<std::mutex> lock (mutex);
    inputs.push_back (record);
    return record;
}

void VirtualDeliveryCore::setStarted (const std::shared_ptr<VirtualInputRecord>& record, bool started)
{
    // Holding the delivery lock means no callback of this input is running once this returns.
    const std::lock_guard<std::recursive_mutex> deliveryLock (deliveryMutex);
    const std::lock_guard<std::mutex> lock (mutex);
    record->started = started;
}

void VirtualDeliveryCore::unregisterInput (const std::shared_ptr<VirtualInputRecord>& record)
{
    const std::lock_guard<std::recursive_mutex> deliveryLock (deliveryMutex);
    const std::lock_guard<std::mutex> lock (mutex);
    record->started = false;
    inputs.erase (std::remove (inputs.begin(), inputs.end(), record), inputs.end());
}

void VirtualDeliveryCore::inspect (const std::function<void (const simulator::SimulatedController&)>& inspector)
{
    const std::lock_guard<std::mutex> lock (mutex);
    inspector (controller);
}

bool VirtualDeliveryCore::waitUntilIdle (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (mutex);
    return idle.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                          [this] { return queue.empty() && ! delivering; });
}

bool VirtualDeliveryCore::applyPortChange (ControllerOutput::Kind kind)
{
    if (presence == Presence::unplugged)
        return false;
    if (kind == ControllerOutput::Kind::unplug)
        presence = Presence::unplugged;
    else
        presence = kind == ControllerOutput::Kind::showNormalPorts ? Presence::normal : Presence::bootloader;
    ++controllerInstance;
    return true;
}

bool VirtualDeliveryCore::plugIn()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (presence != Presence::unplugged || quit)
            return false;
        // Replies still queued from before the cut never arrive.
        queue.clear();
        controller.restart();
        presence = controller.getMode() == simulator::SimulatedController::Mode::normal ? Presence::normal
                                                                                        : Presence::bootloader;
        ++controllerInstance;
    }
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
    const std::lock_guard<std::mutex> lock (callbackMutex);
    if (portListChanged)
        portListChanged();
}

void VirtualDeliveryCore::saveState()
{
    if (setup.stateFile == juce::File())
        return;
    juce::TemporaryFile temporary (setup.stateFile);
    if (temporary.getFile().replaceWithText (juce::JSON::toString (controller.toJson(), true) + "\n"))
        temporary.overwriteTargetFileWithTemporary();
}

void VirtualDeliveryCore::deliverLoop()
{
    std::unique_lock<std::mutex> lock (mutex);
    while (! quit)
    {
        if (queue.empty())
        {
            idle.notify_all();
            wake.wait (lock);
            continue;
        }
        if (Clock::now() < queue.front().due)
        {
            wake.wait_until (lock, queue.front().due);
            continue;
        }

        auto next = queue.front().output;
        auto portName = queue.front().portName;
        queue.pop_front();
        if (next.kind != ControllerOutput::Kind::reply)
        {
            if (applyPortChange (next.kind))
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

        std::vector<std::shared_ptr<VirtualInputRecord>> targets;
        if (presence != Presence::unplugged)
            for (const auto& input : inputs)
                if (input->port.isController && input->port.instance == controllerInstance)
                    targets.push_back (input);

        delivering = true;
        lock.unlock();
        {
            const std::lock_guard<std::recursive_mutex> deliveryLock (deliveryMutex);
            for (const auto& target : targets)
            {
                bool started;
                {
                    const std::lock_guard<std::mutex> stateLock (mutex);
                    started = target->started;
                }
                if (started)
                    target->callback->handleIncomingMidiMessage (portName, next.message);
            }
        }
        lock.lock();
        delivering = false;
    }
}

} // namespace ordo::midi
