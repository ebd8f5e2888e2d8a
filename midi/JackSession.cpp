#include "midi/JackSession.h"

#include "midi/EventSplitter.h"
#include "midi/MessageRing.h"
#include "midi/OutputScheduler.h"

#include <algorithm>
#include <cstring>

namespace ordo::midi
{

namespace
{
    // Room for many periods of a firmware burst; a sender waits only when a peer stops reading.
    constexpr size_t outputQueueBytes = 1 << 17;
    // Received events wait here for the delivery thread, which empties it every period.
    constexpr size_t inputQueueBytes = 1 << 18;
    // How long the server may run no period at all before a waiting sender gives its message up.
    constexpr double stallLimitMs = 2000.0;
    // How many periods a new output waits at most for its connection to reach the server's graph.
    constexpr uint64_t connectionPeriodsLimit = 100;

    // A held block waits in its output's queue behind a gate: an entry with this stamp, whose
    // bytes say which hold it belongs to and how many messages follow it.
    constexpr JackSession::SendStamp gateStamp = ~(JackSession::SendStamp) 0;
    struct Gate
    {
        uint64_t hold;
        uint32_t messages;
    };

    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

    JackSession::SendStamp sendStampNow()
    {
        using namespace std::chrono;
        return (JackSession::SendStamp) duration_cast<microseconds> (steady_clock::now().time_since_epoch()).count();
    }
} // namespace

struct JackSession::OutputSlot
{
    OutputSlot (JackClient::Port* p, juce::String destination, size_t bytesPerPeriod)
        : port (p)
        , name (std::move (destination))
        , schedule (bytesPerPeriod)
    {
    }

    JackClient::Port* const port;
    const juce::String name;
    MessageRing queue { outputQueueBytes };
    std::mutex producer;
    std::atomic<bool> senderWaiting { false };
    RealtimeSignal roomMade;
    int index = -1;
    std::atomic<uint64_t> openedAtCycle { 0 };
    // The real-time thread's: periods seen with the connection in the graph, whether events may
    // go, and where they go.
    int periodsConnected = 0;
    bool connectionLive = false;
    OutputScheduler schedule;

    // The block held until an answer (holdUntilAnswer): holds are numbered; the gate of the
    // latest opens once `released` reaches its number, and is passed over with its messages
    // once `dropped` does. The real-time thread releases it when the input receives the answer.
    struct Hold
    {
        std::atomic<uint64_t> armed { 0 };
        std::atomic<uint64_t> released { 0 };
        std::atomic<uint64_t> dropped { 0 };
        std::atomic<AnswerTest> isAnswer { nullptr };
        std::atomic<const InputSlot*> input { nullptr }; // only ever compared, never followed

        bool waiting() const noexcept
        {
            const auto number = armed.load();
            return released.load() < number && dropped.load() < number;
        }
    } hold;
};

struct JackSession::InputSlot
{
    InputSlot (JackClient::Port* p, juce::String source, MidiInputCallback& target)
        : port (p)
        , name (std::move (source))
        , callback (target)
    {
    }

    JackClient::Port* const port;
    const juce::String name;
    MidiInputCallback& callback;
    MessageRing queue { inputQueueBytes };
    bool started = false; // under the delivery lock
    std::atomic<uint64_t> lost { 0 };
    int index = -1;
};

namespace
{
    class JackOutput : public MidiOutputPort
    {
    public:
        JackOutput (std::shared_ptr<JackSession> s, JackSession::OutputSlot* output)
            : session (std::move (s))
            , slot (output)
        {
        }

        // Closing hands the port over: its queue still goes out before it is disconnected.
        ~JackOutput() override { session->closeOutput (slot); }

        juce::String getName() const override;

        void sendMessageNow (const juce::MidiMessage& message) override
        {
            session->send (*slot, message.getRawData(), (size_t) message.getRawDataSize());
        }

        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override { session->send (*slot, buffer); }

        bool holdUntilAnswer (const juce::MidiBuffer& block, MidiInputPort& input, AnswerTest isAnswer) override;
        void releaseHeld() override { session->releaseHeld (*slot); }
        void dropHeld() override { session->dropHeld (*slot); }

    private:
        std::shared_ptr<JackSession> session;
        JackSession::OutputSlot* slot;
    };

    class JackInput : public MidiInputPort
    {
    public:
        JackInput (std::shared_ptr<JackSession> s, JackSession::InputSlot* input)
            : session (std::move (s))
            , slot (input)
        {
        }

        ~JackInput() override { session->closeInput (slot); }

        juce::String getName() const override;
        void start() override { session->startInput (*slot, true); }
        void stop() override { session->startInput (*slot, false); }

        /** This port's slot, when it is a port of that session. */
        JackSession::InputSlot* slotIn (const JackSession& owner) const
        {
            return session.get() == &owner ? slot : nullptr;
        }

    private:
        std::shared_ptr<JackSession> session;
        JackSession::InputSlot* slot;
    };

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
} // namespace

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

//==============================================================================
void JackSession::send (OutputSlot& slot, const uint8_t* data, size_t size)
{
    const std::lock_guard<std::mutex> lock (slot.producer);
    SendProgress progress { cycles.load(), nowMs() };
    stage (slot, sendStampNow(), data, size, progress);
    slot.queue.publish();
}

void JackSession::send (OutputSlot& slot, const juce::MidiBuffer& block)
{
    // The whole block becomes visible to the real-time thread at once, so that it goes out in
    // one period rather than split at whatever point that thread came by.
    const std::lock_guard<std::mutex> lock (slot.producer);
    SendProgress progress { cycles.load(), nowMs() };
    const SendStamp stamp = sendStampNow();
    for (const auto metadata : block)
        if (! stage (slot, stamp, metadata.data, (size_t) metadata.numBytes, progress))
            break;
    slot.queue.publish();
}

bool JackSession::holdUntilAnswer (OutputSlot& slot, const juce::MidiBuffer& block, const InputSlot& input,
                                   AnswerTest isAnswer)
{
    if (isAnswer == nullptr || ! alive)
        return false;

    const std::lock_guard<std::mutex> lock (slot.producer);
    Gate gate { slot.hold.armed.load() + 1, 0 };
    for (const auto metadata : block)
        if (fitsQueue (slot, (size_t) metadata.numBytes))
            ++gate.messages;

    // Armed before the gate is in the queue: an answer that comes meanwhile opens it as well.
    slot.hold.isAnswer = isAnswer;
    slot.hold.input = &input;
    slot.hold.armed = gate.hold;

    SendProgress progress { cycles.load(), nowMs() };
    const SendStamp stamp = sendStampNow();
    bool staged = stage (slot, gateStamp, reinterpret_cast<const uint8_t*> (&gate), sizeof (gate), progress);
    for (const auto metadata : block)
        if (staged)
            staged = stage (slot, stamp, metadata.data, (size_t) metadata.numBytes, progress);
    slot.queue.publish();
    return true;
}

void JackSession::releaseHeld (OutputSlot& slot)
{
    auto& hold = slot.hold;
    if (hold.released.load() < hold.armed.load())
        hold.released = hold.armed.load();
}

void JackSession::dropHeld (OutputSlot& slot)
{
    slot.hold.dropped = slot.hold.armed.load();
}

bool JackSession::fitsQueue (const OutputSlot& slot, size_t size)
{
    return size > 0 && size + sizeof (SendStamp) <= slot.queue.largestMessage();
}

bool JackSession::stage (OutputSlot& slot, SendStamp stamp, const uint8_t* data, size_t size, SendProgress& progress)
{
    if (! fitsQueue (slot, size))
        return true; // larger than any period could carry

    while (! slot.queue.stage (reinterpret_cast<const uint8_t*> (&stamp), sizeof (stamp), data, size))
    {
        slot.queue.publish(); // what is staged has to go before there is room

        if (! alive)
            return false; // nothing will carry it any more

        const auto cycle = cycles.load();
        if (cycle == stalledAtCycle.load())
            return false; // the server has run no period for a long time: do not hang the sender
        if (cycle != progress.seenCycle)
        {
            progress.seenCycle = cycle;
            progress.lastMs = nowMs();
        }
        else if (nowMs() - progress.lastMs > stallLimitMs)
        {
            stalledAtCycle = cycle;
            return false;
        }

        slot.senderWaiting = true;
        slot.roomMade.wait (10);
        slot.senderWaiting = false;
    }
    return true;
}

void JackSession::startInput (InputSlot& slot, bool started)
{
    // Once this returns, no callback of the input runs (unless this is that callback itself).
    const std::lock_guard<std::recursive_mutex> lock (deliveryMutex);
    slot.started = started;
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

//==============================================================================
void JackSession::processCycle (JackClient::Cycle& cycle) noexcept
{
    // Received events first: the thread that takes them may answer with messages that can
    // still go out in this period, when it gets to queue them before the outputs are emptied.
    bool received = false;
    for (auto& entry : inputs)
    {
        auto* slot = entry.load (std::memory_order_acquire);
        if (slot == nullptr)
            continue;

        auto in = cycle.input (slot->port);
        for (int i = 0, count = in.count(); i < count; ++i)
        {
            const auto event = in.event (i);
            if (event.size == 0)
                continue;
            releaseHeldBlocks (*slot, event.data, event.size);
            if (slot->queue.write (event.data, event.size))
                received = true;
            else
                slot->lost.fetch_add (1, std::memory_order_relaxed);
        }
    }
    if (received)
        deliverySignal.post();

    for (auto& entry : outputs)
    {
        auto* slot = entry.load (std::memory_order_acquire);
        if (slot == nullptr)
            continue;

        auto out = cycle.output (slot->port);
        slot->schedule.beginPeriod (cycle.startFrame(), cycle.frameCount(), cycle.frameRate());
        if (cycle.isLate())
            continue; // what is queued waits for a period on time

        // A connection takes effect at the start of a later period, and the order in which the
        // server runs the clients follows it only one period after that: until then a peer may
        // run before us and never see what we write. So the first events wait for that period.
        if (! slot->connectionLive)
        {
            if (JackClient::Cycle::isConnected (slot->port))
                ++slot->periodsConnected;
            slot->connectionLive =
                slot->periodsConnected >= 2 || cycles.load() - slot->openedAtCycle.load() > connectionPeriodsLimit;
            if (! slot->connectionLive)
                continue;
        }

        while (const size_t stamped = slot->queue.nextSize())
        {
            SendStamp stamp = 0;
            slot->queue.peek (reinterpret_cast<uint8_t*> (&stamp), sizeof (stamp));
            if (stamp == gateStamp)
            {
                if (passGate (*slot))
                    continue;
                break;
            }
            const size_t size = stamped - sizeof (stamp);
            const auto placement = slot->schedule.place (stamp, size);
            if (placement.kind == OutputScheduler::Placement::Kind::never)
            {
                slot->queue.skip(); // no period can carry it
                continue;
            }
            if (placement.kind == OutputScheduler::Placement::Kind::later)
                break;

            auto* room = out.reserve (size, placement.offset);
            if (room == nullptr)
            {
                if (out.isEmpty())
                    slot->queue.skip(); // not even an empty period holds it: it can never go
                break;                  // the rest goes in the next period
            }
            slot->queue.read (room, sizeof (stamp));
            slot->schedule.placed (stamp, placement.offset, size);
        }
        if (slot->senderWaiting.load())
            slot->roomMade.post();
    }

    cycles.fetch_add (1, std::memory_order_release);
}

void JackSession::releaseHeldBlocks (const InputSlot& input, const uint8_t* data, size_t size) noexcept
{
    // The answer lets its block go in this very period: the outputs are emptied after the inputs.
    for (auto& entry : outputs)
    {
        auto* slot = entry.load (std::memory_order_acquire);
        if (slot == nullptr || slot->hold.input.load() != &input || ! slot->hold.waiting())
            continue;
        if (auto* isAnswer = slot->hold.isAnswer.load(); isAnswer != nullptr && isAnswer (data, size))
            slot->hold.released = slot->hold.armed.load();
    }
}

bool JackSession::passGate (OutputSlot& slot) noexcept
{
    uint8_t entry[sizeof (SendStamp) + sizeof (Gate)];
    slot.queue.peek (entry, sizeof (entry));
    Gate gate {};
    std::memcpy (&gate, entry + sizeof (SendStamp), sizeof (gate));

    if (slot.hold.released.load() >= gate.hold)
    {
        slot.queue.skip();
        return true;
    }
    if (slot.hold.dropped.load() >= gate.hold)
    {
        slot.queue.skip();
        for (uint32_t i = 0; i < gate.messages && slot.queue.nextSize() > 0; ++i)
            slot.queue.skip();
        return true;
    }
    return false; // still held
}

void JackSession::deliverLoop()
{
    std::vector<uint8_t> bytes;
    while (! deliveryStopping)
    {
        deliverySignal.wait (100);

        const std::lock_guard<std::recursive_mutex> lock (deliveryMutex);
        for (auto& entry : inputs)
        {
            auto* slot = entry.load (std::memory_order_acquire);
            if (slot == nullptr)
                continue;

            while (const size_t size = slot->queue.nextSize())
            {
                bytes.resize (size);
                slot->queue.read (bytes.data());
                if (! slot->started)
                    continue;

                const double time = juce::Time::getMillisecondCounterHiRes() * 0.001;
                forEachMidiMessage (bytes.data(), size,
                                    [slot, time] (const uint8_t* message, size_t length) {
                                        slot->callback.handleIncomingMidiMessage (
                                            slot->name, juce::MidiMessage (message, (int) length, time));
                                    });
            }
        }
    }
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
