#include "midi/jack/JackSession.h"

#include "midi/jack/JackSlots.h"

#include <algorithm>

namespace ordo::midi
{

double JackSession::nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

//==============================================================================
std::shared_ptr<JackSession> JackSession::open (const juce::String& clientName, std::function<void()> portsChanged,
                                                juce::String& error)
{
    std::shared_ptr<JackSession> session (new JackSession());
    auto* raw = session.get();

    JackClient::Listeners listeners;
    listeners.realtime = raw;
    listeners.portsRegisteredOrGone = [raw]
    {
        raw->portsChangedPending = true;
        raw->housekeepingWake.notify_all();
    };
    listeners.serverGone = [raw] { raw->serverGone(); };

    raw->client = JackClient::open (clientName, false, std::move (listeners), error);
    if (raw->client == nullptr)
        return nullptr;

    raw->portsChanged = std::move (portsChanged);
    raw->name = clientName;
    raw->bytesPerPeriod = OutputScheduler::budgetFor (raw->client->midiBufferBytes());
    raw->watchedSinceMs = nowMs();
    raw->deliveryThread = std::thread ([raw] { raw->deliverLoop(); });
    raw->housekeepingThread = std::thread ([raw] { raw->housekeepingLoop(); });

    if (! raw->client->activate())
    {
        error = "the JACK server did not start the client \"" + clientName + "\"";
        return nullptr;
    }
    return session;
}

JackSession::~JackSession()
{
    if (housekeepingThread.joinable())
    {
        {
            const std::lock_guard<std::mutex> lock (housekeepingMutex);
            quitting = true;
        }
        housekeepingWake.notify_all();
        housekeepingThread.join(); // every port closed before is drained and unregistered first
    }

    if (deliveryThread.joinable())
    {
        deliveryStopping = true;
        deliverySignal.post();
        deliveryThread.join();
    }

    client.reset(); // the real-time thread stops here
    for (auto& release : releaseAfterClose)
        release();
}

void JackSession::serverGone()
{
    alive = false;
    for (auto& entry : outputs)
        if (auto* slot = entry.load())
            slot->roomMade.post();
    deliverySignal.post();
    portsChangedPending = true;
    housekeepingWake.notify_all();
}

juce::StringArray JackSession::otherClientsPorts (bool outputsWanted) const
{
    if (! alive)
        return {};
    return client->otherClientsMidiPorts (outputsWanted);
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

void JackSession::watchConnection (OutputSlot& slot)
{
    SendProgress progress { cycles.load(), nowMs() };
    while (cycles.load() - slot.openedAtCycle.load() <= connectionPeriodsLimit && ! senderGivesUp (progress))
    {
        if (client->isConnected (slot.port))
        {
            slot.connectedAtCycle = cycles.load();
            return;
        }
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }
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

//==============================================================================
void JackSession::processCycle (JackClient::Cycle& cycle) noexcept
{
    // Received events first: the thread that takes them may answer with messages that can
    // still go out in this period, when it gets to queue them before the outputs are emptied.
    readInputs (cycle);
    emptyOutputs (cycle);

    cycles.fetch_add (1, std::memory_order_release);
}

void JackSession::housekeepingLoop()
{
    std::unique_lock<std::mutex> lock (housekeepingMutex);
    for (;;)
    {
        housekeepingWake.wait_for (lock, std::chrono::milliseconds (100),
                                   [this] { return quitting || ! closings.empty() || portsChangedPending.load(); });

        lock.unlock();
        watchServer();
        lock.lock();

        if (portsChangedPending.exchange (false) && portsChanged)
        {
            lock.unlock();
            portsChanged();
            lock.lock();
        }

        if (! closings.empty())
        {
            auto job = std::move (closings.front());
            closings.pop_front();
            lock.unlock();
            job();
            lock.lock();
            continue;
        }

        if (quitting)
            return;
    }
}

} // namespace ordo::midi
