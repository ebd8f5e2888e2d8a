#include "simulator/VirtualMidiBackend.h"

#include "simulator/SimulatedController.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ordo::midi
{

using Clock = std::chrono::steady_clock;
using simulator::ControllerOutput;

namespace
{
    /** Which port a name in the list stands for: a port of the controller while it shows it, or a plain one. */
    struct PortEntry
    {
        juce::String name;
        juce::int64 instance = 0; // the controller's ports get a new instance every time they appear
        bool isController = false;
    };

    struct InputRecord
    {
        PortEntry port;
        MidiInputCallback* callback = nullptr;
        bool started = false;
    };

    struct QueuedOutput
    {
        ControllerOutput output;
        Clock::time_point due;
        juce::String portName; // the port the controller answered from, before any mode change
    };

    enum class Presence
    {
        normal,
        bootloader,
        unplugged
    };
} // namespace

class VirtualMidiBackend::Core
{
public:
    explicit Core (const VirtualSetup& setupToUse)
        : setup (setupToUse)
        , controller (setup.deviceName, setup.faults)
    {
        thread = std::thread ([this] { deliverLoop(); });
    }

    ~Core() { shutdown(); }

    void shutdown()
    {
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

    std::vector<PortEntry> currentPorts() const
    {
        std::vector<PortEntry> ports;
        if (presence != Presence::unplugged)
            ports.push_back ({ presence == Presence::normal ? controller.getNormalPortName()
                                                            : simulator::SimulatedController::bootloaderPortName,
                               controllerInstance, true });
        for (int i = 0; i < setup.extraPorts.size(); ++i)
            ports.push_back ({ setup.extraPorts[i], -1 - i, false });
        return ports;
    }

    juce::StringArray names()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        juce::StringArray list;
        for (const auto& port : currentPorts())
            list.add (port.name);
        return list;
    }

    std::optional<PortEntry> portAt (int index)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto ports = currentPorts();
        if (! juce::isPositiveAndBelow (index, (int) ports.size()))
            return std::nullopt;
        return ports[(size_t) index];
    }

    void sendFromHost (const PortEntry& port, const juce::MidiMessage& message)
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
                applyPortChange (output.kind);
            else
                queue.push_back ({ output, Clock::now() + std::chrono::milliseconds (output.delayMs), answeringPort });
        }
        wake.notify_all();
    }

    std::shared_ptr<InputRecord> registerInput (const PortEntry& port, MidiInputCallback& callback)
    {
        auto record = std::make_shared<InputRecord>();
        record->port = port;
        record->callback = &callback;
        const std::lock_guard<std::mutex> lock (mutex);
        inputs.push_back (record);
        return record;
    }

    void setStarted (const std::shared_ptr<InputRecord>& record, bool started)
    {
        // Holding the delivery lock means no callback of this input is running once this returns.
        const std::lock_guard<std::recursive_mutex> deliveryLock (deliveryMutex);
        const std::lock_guard<std::mutex> lock (mutex);
        record->started = started;
    }

    void unregisterInput (const std::shared_ptr<InputRecord>& record)
    {
        const std::lock_guard<std::recursive_mutex> deliveryLock (deliveryMutex);
        const std::lock_guard<std::mutex> lock (mutex);
        record->started = false;
        inputs.erase (std::remove (inputs.begin(), inputs.end(), record), inputs.end());
    }

    void inspect (const std::function<void (const simulator::SimulatedController&)>& inspector)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        inspector (controller);
    }

    bool waitUntilIdle (int timeoutMs)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return idle.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                              [this] { return queue.empty() && ! delivering; });
    }

private:
    void applyPortChange (ControllerOutput::Kind kind)
    {
        if (presence == Presence::unplugged)
            return;
        if (kind == ControllerOutput::Kind::unplug)
            presence = Presence::unplugged;
        else
            presence = kind == ControllerOutput::Kind::showNormalPorts ? Presence::normal : Presence::bootloader;
        ++controllerInstance;
    }

    void saveState()
    {
        if (setup.stateFile == juce::File())
            return;
        juce::TemporaryFile temporary (setup.stateFile);
        if (temporary.getFile().replaceWithText (juce::JSON::toString (controller.toJson(), true) + "\n"))
            temporary.overwriteTargetFileWithTemporary();
    }

    void deliverLoop()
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
                applyPortChange (next.kind);
                continue;
            }

            std::vector<std::shared_ptr<InputRecord>> targets;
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

    const VirtualSetup setup;
    simulator::SimulatedController controller;

    std::mutex mutex;
    std::recursive_mutex deliveryMutex;
    std::condition_variable wake, idle;
    std::deque<QueuedOutput> queue;
    std::vector<std::shared_ptr<InputRecord>> inputs;
    Presence presence = Presence::normal;
    juce::int64 controllerInstance = 1;
    bool delivering = false;
    bool quit = false;
    std::thread thread;
};

namespace
{
    class VirtualOutput : public MidiOutputPort
    {
    public:
        VirtualOutput (std::shared_ptr<VirtualMidiBackend::Core> c, PortEntry p)
            : core (std::move (c))
            , port (std::move (p))
        {
        }

        juce::String getName() const override { return port.name; }
        void sendMessageNow (const juce::MidiMessage& message) override { core->sendFromHost (port, message); }

        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            for (const auto metadata : buffer)
                core->sendFromHost (port, metadata.getMessage());
        }

    private:
        std::shared_ptr<VirtualMidiBackend::Core> core;
        PortEntry port;
    };

    class VirtualInput : public MidiInputPort
    {
    public:
        VirtualInput (std::shared_ptr<VirtualMidiBackend::Core> c, std::shared_ptr<InputRecord> r)
            : core (std::move (c))
            , record (std::move (r))
        {
        }

        ~VirtualInput() override { core->unregisterInput (record); }

        juce::String getName() const override { return record->port.name; }
        void start() override { core->setStarted (record, true); }
        void stop() override { core->setStarted (record, false); }

    private:
        std::shared_ptr<VirtualMidiBackend::Core> core;
        std::shared_ptr<InputRecord> record;
    };
} // namespace

VirtualMidiBackend::VirtualMidiBackend (const VirtualSetup& setup)
    : core (std::make_shared<Core> (setup))
{
}

VirtualMidiBackend::~VirtualMidiBackend()
{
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

std::unique_ptr<MidiOutputPort> VirtualMidiBackend::openOutput (int index)
{
    auto port = core->portAt (index);
    if (! port)
        return nullptr;
    return std::make_unique<VirtualOutput> (core, *port);
}

std::unique_ptr<MidiInputPort> VirtualMidiBackend::openInput (int index, MidiInputCallback& callback)
{
    auto port = core->portAt (index);
    if (! port)
        return nullptr;
    return std::make_unique<VirtualInput> (core, core->registerInput (*port, callback));
}

void VirtualMidiBackend::inspectController (
    const std::function<void (const simulator::SimulatedController&)>& inspector)
{
    core->inspect (inspector);
}

bool VirtualMidiBackend::waitUntilIdle (int timeoutMs)
{
    return core->waitUntilIdle (timeoutMs);
}

} // namespace ordo::midi
