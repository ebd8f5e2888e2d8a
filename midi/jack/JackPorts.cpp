/*
 * Opens the session's JACK ports and wraps their slots as the output and input objects callers
 * hold. Opening claims a vacant array entry under slotMutex, registers a port, publishes the slot
 * to the real-time thread, then connects it outside the lock. The returned object shares ownership
 * of the session and closes its slot when destroyed.
 */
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
    // Null for an input of another backend or session: the gate is opened by this session's own
    // real-time thread, so nothing is queued and the caller gets false.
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
        // A closed output keeps its entry until retire() has drained it, so ports still closing
        // count towards the 64.
        auto vacant =
            std::find_if (self.outputs.begin(), self.outputs.end(), [] (auto& e) { return e.load() == nullptr; });
        if (vacant == self.outputs.end())
            return nullptr;

        // Inputs and outputs share the counter, so opening one of each gives out-1 and in-2.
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
        // The real-time thread may already be using the slot, so it is retired over several
        // periods instead of deleted here.
        self.closeOutput (slot);
        return nullptr;
    }
    // Blocks for about 100 periods at most; the port is returned even if the connection was not
    // seen by then.
    self.watchConnection (*slot);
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

    // JACK connects from the sending port to the receiving one, hence the reverse order from
    // openOutput.
    if (! self.client->connect (source, self.client->fullNameOf (slot->port)))
    {
        self.closeInput (slot);
        return nullptr;
    }
    return std::make_unique<JackInput> (session, slot);
}

} // namespace ordo::midi
