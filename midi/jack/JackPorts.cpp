#include "midi/jack/JackPorts.h"

#include "midi/jack/JackSlots.h"

#include <algorithm>

namespace ordo::midi
{

juce::String JackOutput::getName() const
{
    return slot->name;
}

bool JackOutput::holdUntilAnswer (const juce::MidiBuffer& block, MidiInputPort& input, AnswerTest isAnswer)
{
    auto* jackInput = dynamic_cast<JackInput*> (&input);
    auto* inputSlot = jackInput != nullptr ? jackInput->slotIn (*session) : nullptr;
    return inputSlot != nullptr && session->holdUntilAnswer (*slot, block, *inputSlot, isAnswer);
}

juce::String JackInput::getName() const
{
    return slot->name;
}
//==============================================================================
std::unique_ptr<MidiOutputPort> JackSession::openOutput (const std::shared_ptr<JackSession>& session,
                                                         const juce::String& destination)
{
    auto& self = *session;
    OutputSlot* slot = nullptr;
    {
        const std::lock_guard<std::mutex> lock (self.slotMutex);
        if (! self.alive)
            return nullptr;
        auto vacant =
            std::find_if (self.outputs.begin(), self.outputs.end(), [] (auto& e) { return e.load() == nullptr; });
        if (vacant == self.outputs.end())
            return nullptr;

        auto* port = self.client->registerPort ("out-" + juce::String (self.nextPortNumber++), false);
        if (port == nullptr)
            return nullptr;
        slot = new OutputSlot (port, destination, self.bytesPerPeriod);
        slot->index = (int) std::distance (self.outputs.begin(), vacant);
        slot->openedAtCycle = self.cycles.load();
        // In the period's work before it is connected, so that its buffer is always this period's.
        vacant->store (slot);
    }

    if (! self.client->connect (self.client->fullNameOf (slot->port), destination))
    {
        self.closeOutput (slot);
        return nullptr;
    }
    return std::make_unique<JackOutput> (session, slot);
}

std::unique_ptr<MidiInputPort> JackSession::openInput (const std::shared_ptr<JackSession>& session,
                                                       const juce::String& source, MidiInputCallback& callback)
{
    auto& self = *session;
    InputSlot* slot = nullptr;
    {
        const std::lock_guard<std::mutex> lock (self.slotMutex);
        if (! self.alive)
            return nullptr;
        auto vacant =
            std::find_if (self.inputs.begin(), self.inputs.end(), [] (auto& e) { return e.load() == nullptr; });
        if (vacant == self.inputs.end())
            return nullptr;

        auto* port = self.client->registerPort ("in-" + juce::String (self.nextPortNumber++), true);
        if (port == nullptr)
            return nullptr;
        slot = new InputSlot (port, source, callback);
        slot->index = (int) std::distance (self.inputs.begin(), vacant);
        vacant->store (slot);
    }

    if (! self.client->connect (source, self.client->fullNameOf (slot->port)))
    {
        self.closeInput (slot);
        return nullptr;
    }
    return std::make_unique<JackInput> (session, slot);
}

void JackSession::closeOutput (OutputSlot* slot)
{
    dropHeld (*slot); // a block still held was never sent
    enqueueClosing ([this, slot] { retire (slot); });
}

void JackSession::closeInput (InputSlot* slot)
{
    {
        const std::lock_guard<std::recursive_mutex> lock (deliveryMutex);
        slot->started = false;
        inputs[(size_t) slot->index].store (nullptr);
    }
    enqueueClosing ([this, slot] { retire (slot); });
}

void JackSession::enqueueClosing (std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock (housekeepingMutex);
        closings.push_back (std::move (job));
    }
    housekeepingWake.notify_all();
}

bool JackSession::waitForCycles (uint64_t count)
{
    const uint64_t target = cycles.load() + count;
    uint64_t seen = cycles.load();
    double lastProgress = nowMs();

    while (cycles.load() < target)
    {
        if (! alive || seen == stalledAtCycle.load())
            return false;
        std::this_thread::sleep_for (std::chrono::microseconds (500));
        const auto now = cycles.load();
        if (now != seen)
        {
            seen = now;
            lastProgress = nowMs();
        }
        else if (nowMs() - lastProgress > stallLimitMs)
        {
            stalledAtCycle = now;
            return false;
        }
    }
    return true;
}

void JackSession::watchServer()
{
    const auto now = nowMs();
    const auto current = cycles.load();
    if (current != watchedCycle)
    {
        watchedCycle = current;
        watchedSinceMs = now;
        return;
    }
    if (! alive || now - watchedSinceMs < stallLimitMs)
        return;

    // No period for a long time. JACK does not always tell a client that its server has gone
    // (seen with 1.9.21 under load), so ask the server directly; at most once per stall limit.
    watchedSinceMs = now;
    stalledAtCycle = current;
    juce::String error;
    if (JackClient::open (name + " check", false, {}, error) == nullptr && error == noJackServerText)
        serverGone();
}

void JackSession::retire (OutputSlot* slot)
{
    // What the sender handed over counts as sent: it all goes out before the port is disconnected.
    while (alive && ! slot->queue.isEmpty())
        if (! waitForCycles (1))
            break;
    // A peer that runs before us in the period reads our events one period later.
    waitForCycles (2);

    // Disconnected while the real-time thread still empties the port's buffer every period: a
    // peer that merges several sources drops the whole period when one of them is not a valid
    // buffer, so the port stays valid until no peer reads it any more.
    if (alive)
        client->disconnectAll (slot->port);
    waitForCycles (3);

    outputs[(size_t) slot->index].store (nullptr);
    const bool released = waitForCycles (1);
    if (alive)
        client->unregisterPort (slot->port);

    if (released)
        delete slot;
    else
        releaseAfterClose.push_back ([slot] { delete slot; });
}

void JackSession::retire (InputSlot* slot)
{
    const bool released = waitForCycles (1);
    if (alive)
    {
        client->disconnectAll (slot->port);
        client->unregisterPort (slot->port);
    }

    if (released)
        delete slot;
    else
        releaseAfterClose.push_back ([slot] { delete slot; });
}

} // namespace ordo::midi
