/*
 * Puts the simulated controller on a JACK server with the work split between two threads. Each
 * period, processCycle() queues the input, feeds it to the controller if the lock is free, and
 * sends the replies that have fallen due along with what play() queued. What must not happen on
 * that thread, saving state and changing ports, it leaves as a flag or request and wakes run(),
 * which does it. The flags accepting and emitting close the two directions around a port change,
 * and openClient() opens both again. finish() comes after run(), because it takes the client down
 * and saves once more.
 */
#include "simhost/JackControllerHost.h"

#include "midi/EventSplitter.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace ordo::simhost
{

using simulator::ControllerOutput;
using Kind = simulator::ControllerOutput::Kind;

SimulatorOptions SimulatorOptions::fromEnvironment()
{
    SimulatorOptions options;
    options.setup = midi::VirtualSetup::fromEnvironment();
    // ORDO_VIRTUAL_START is read as the virtual backend reads it.
    options.startInBootloader = options.setup.startMode == simulator::SimulatedController::Mode::bootloader;
    return options;
}

// The options come first because the controller is built from them. scratch gets its full 64 KiB
// here, so that feedBacklog() copies each event out of the queue without allocating on the
// real-time thread.
JackControllerHost::JackControllerHost (const SimulatorOptions& o)
    : options (o)
    , controller (options.setup.deviceName, options.setup.faults)
    , scratch (64 * 1024)
{
    if (options.startInBootloader)
        controller.startInBootloader();
}

JackControllerHost::~JackControllerHost()
{
    // Members are destroyed in reverse order of declaration, so without this the queues and flags
    // that processCycle() uses would be gone before the client that calls it.
    client.reset();
}

juce::String JackControllerHost::getClientName() const
{
    return client != nullptr ? client->getName() : juce::String();
}

juce::Result JackControllerHost::start()
{
    // The lock stays held while the client opens: a period that already runs by then fails its
    // try_lock and leaves its input in the backlog.
    const std::lock_guard<std::mutex> lock (controllerMutex);
    return openClient (controller.getCurrentPortName());
}

juce::Result JackControllerHost::openClient (const juce::String& name)
{
    midi::JackClient::Listeners listeners;
    listeners.realtime = this;
    listeners.serverGone = [this]
    {
        serverLost = true;
        hostWake.post();
    };

    juce::String error;
    auto joined = midi::JackClient::open (name, true, std::move (listeners), error);
    if (joined == nullptr)
        return juce::Result::fail (error);

    // Active before its ports exist: a port that others can see must also take connections.
    if (! joined->activate())
        return juce::Result::fail ("The JACK server did not start the client \"" + name + "\"");
    auto* in = joined->registerPort ("in", true);
    auto* out = joined->registerPort ("out", false);
    if (in == nullptr || out == nullptr)
        return juce::Result::fail ("The JACK server refused the ports of \"" + name + "\"");

    // The flags are set before the ports are published. processCycle() returns while either port
    // is null, so the first period that sees both also finds both directions open. A failure above
    // returns with the ports still null.
    accepting = true;
    emitting = true;
    inPort = in;
    outPort = out;
    client = std::move (joined);
    return juce::Result::ok();
}

simulator::PlayedControl JackControllerHost::play (int controlId, int position)
{
    simulator::PlayedControl result;
    {
        // The scope ends before the queue is written, so the lock is held only while the
        // controller works out the messages; periods that run meanwhile postpone their input.
        const std::lock_guard<std::mutex> lock (controllerMutex);
        result = controller.play (controlId, position);
    }
    // While emitting is off, emitPlayed() throws queued messages away, so the caller is told here
    // instead of being left to believe they were sent.
    if (result.played() && ! emitting)
        return { {}, "the keyboard is changing its ports" };

    for (const auto& message : result.messages)
        if (! played.write (message.getRawData(), (size_t) message.getRawDataSize()))
            return { {}, "too much played at once: the rest is dropped" };
    return result;
}

void JackControllerHost::stop()
{
    stopRequested = true;
    hostWake.post();
}

juce::Result JackControllerHost::run()
{
    while (! stopRequested)
    {
        hostWake.wait (200);

        // The flags, not the wake-up itself, say what there is to do, so one wake can serve
        // several requests. A lost server comes first, since no port change could succeed after
        // it.
        if (serverLost)
            return juce::Result::fail ("The JACK server has stopped");
        // The flag is cleared before the state is written: a save requested during the writing
        // sets it again and is served in the next round.
        if (saveRequested.exchange (false))
            writeState();
        if (auto change = request.exchange (Request::none); change != Request::none)
            changePorts (change);
    }
    return juce::Result::ok();
}

void JackControllerHost::finish()
{
    // With the client gone first, no period can feed the controller after it has finished. The
    // lock is released before writeState(), which takes the same non-recursive mutex and would
    // otherwise deadlock.
    client.reset();
    {
        const std::lock_guard<std::mutex> lock (controllerMutex);
        controller.finish();
    }
    writeState();
}

bool JackControllerHost::waitForCycles (uint64_t count)
{
    // A period already under way may be the first one counted, so a count of 2 covers at least one
    // whole period. With cycles at 100 the target is 102.
    const auto target = cycles.load() + count;
    for (int waited = 0; cycles.load() < target; ++waited)
    {
        // Periods may stop coming, so the wait ends after 2001 sleeps of 500 microseconds, a
        // little over a second. changePorts() goes ahead whatever the result.
        if (serverLost || waited > 2000)
            return false;
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }
    return true;
}

void JackControllerHost::changePorts (Request change)
{
    // The replies written before the change reach a peer that reads them one period later.
    waitForCycles (2);
    client.reset();
    // openClient() activates the next client before that client has ports. Its first periods must
    // find null here, not the ports of the client that has just left.
    inPort = nullptr;
    outPort = nullptr;
    if (change == Request::unplug)
        return;

    const auto name = change == Request::showNormal ? controller.getNormalPortName()
                                                    : simulator::SimulatedController::bootloaderPortName;
    if (auto opened = openClient (name); opened.failed())
        std::fprintf (stderr, "%s\n", opened.getErrorMessage().toRawUTF8());
}

void JackControllerHost::writeState()
{
    // A default-constructed File means that no state file was asked for.
    if (options.setup.stateFile == juce::File())
        return;

    juce::String text;
    {
        const std::lock_guard<std::mutex> lock (controllerMutex);
        text = juce::JSON::toString (controller.toJson(), true) + "\n";
    }
    // The text goes to a temporary file that then replaces the target, so a failed write leaves
    // the previous state in place. The lock is already released, and slow file work does not hold
    // up the controller.
    juce::TemporaryFile temporary (options.setup.stateFile);
    if (temporary.getFile().replaceWithText (text))
        temporary.overwriteTargetFileWithTemporary();
}

//==============================================================================
void JackControllerHost::processCycle (midi::JackClient::Cycle& cycle) noexcept
{
    auto* in = inPort.load();
    auto* out = outPort.load();
    if (in == nullptr || out == nullptr)
        return;

    if (accepting)
    {
        auto input = cycle.input (in);
        for (int i = 0, count = input.count(); i < count; ++i)
        {
            const auto event = input.event (i);
            backlog.write (event.data, event.size);
        }
    }

    auto output = cycle.output (out);
    {
        // If the lock is taken, the input queued above stays in the backlog in its order, and a
        // later period feeds it.
        std::unique_lock<std::mutex> lock (controllerMutex, std::try_to_lock);
        if (lock.owns_lock())
            feedBacklog();
    }
    // A late period's output could be lost (see JackClient::Cycle::isLate): it goes in the next.
    if (! cycle.isLate())
    {
        // Due outputs go first: if one of them is a port change, emitting is off by the time
        // emitPlayed() runs, and it discards the played messages.
        emitDue (output);
        emitPlayed (output);
    }
    cycles.fetch_add (1);
}

void JackControllerHost::feedBacklog()
{
    while (const size_t size = backlog.nextSize())
    {
        // Once a port change is decoded, the rest of the backlog is emptied unread, so that none
        // of it reaches the device in its next mode. An event larger than scratch is skipped as
        // well.
        if (! accepting || size > scratch.size())
        {
            backlog.skip();
            continue;
        }
        backlog.read (scratch.data());

        const auto now = midi::JackClient::Cycle::nowMicroseconds();
        midi::forEachMidiMessage (
            scratch.data(), size,
            [this, now] (const uint8_t* data, size_t length)
            {
                if (! accepting)
                    return; // this client is leaving: the rest never reaches the device
                for (const auto& output : controller.feed (simulator::RawMessage { data, (int) length }))
                {
                    if (pendingCount == pending.size())
                        break;
                    Pending item {};
                    item.kind = output.kind;
                    item.size = juce::jmin (3, output.message.getRawDataSize());
                    std::copy_n (output.message.getRawData(), item.size, item.bytes);
                    item.dueMicroseconds = now + (uint64_t) output.delayMs * 1000;
                    // pending is a ring, and the new item goes just behind the last one. With the
                    // head at 250 and 10 items waiting it lands in slot 260 % 256 = 4.
                    pending[(pendingHead + pendingCount++) % pending.size()] = item;
                    // Input closes as soon as the change is decoded, although emitDue() carries it
                    // out only when it is due; replies queued ahead of it still go out.
                    if (output.kind == Kind::showNormalPorts || output.kind == Kind::showBootloaderPorts ||
                        output.kind == Kind::unplug || output.kind == Kind::reenumerate)
                        accepting = false;
                }
            });
    }
}

void JackControllerHost::emitDue (midi::JackClient::Cycle::Output& output)
{
    if (! emitting)
        return;

    const auto now = midi::JackClient::Cycle::nowMicroseconds();
    // Only the head is looked at, so outputs leave in the order they were made: one with a short
    // delay waits behind an earlier one with a longer delay.
    while (pendingCount > 0 && pending[pendingHead].dueMicroseconds <= now)
    {
        const auto item = pending[pendingHead];
        pendingHead = (pendingHead + 1) % pending.size();
        --pendingCount;

        switch (item.kind)
        {
            case Kind::reply:
                output.write (item.bytes, (size_t) item.size);
                break;
            case Kind::saveState:
                saveRequested = true;
                hostWake.post();
                break;
            case Kind::showNormalPorts:
            case Kind::showBootloaderPorts:
            case Kind::unplug:
            case Kind::reenumerate: // only the bootloader resets its USB: its client leaves and comes back
                // What follows belongs to the client that comes next.
                request = item.kind == Kind::unplug            ? Request::unplug
                          : item.kind == Kind::showNormalPorts ? Request::showNormal
                                                               : Request::showBootloader;
                emitting = false;
                accepting = false;
                hostWake.post();
                return;
        }
    }
}

void JackControllerHost::emitPlayed (midi::JackClient::Cycle::Output& output)
{
    uint8_t bytes[16];
    while (const size_t size = played.nextSize())
    {
        // play() queues short messages only: anything longer is not one of them.
        if (! emitting || size > sizeof (bytes))
        {
            // Unlike the replies in pending, which wait for the next client, played messages are
            // dropped while the ports change.
            played.skip();
            continue;
        }
        played.read (bytes);
        output.write (bytes, size);
    }
}

} // namespace ordo::simhost
