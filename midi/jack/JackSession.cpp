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
