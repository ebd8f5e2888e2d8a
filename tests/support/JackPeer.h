#pragma once

#include "midi/MessageRing.h"
#include "midi/jack/JackClient.h"
#include "midi/jack/OutputScheduler.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace ordo::test
{

/**
    Another client on the server with one MIDI input "in" and one output "out": it records
    every event it receives, whole and in order, and sends what the test queues, as much per
    period as the server carries.
*/
class JackPeer : private midi::JackClient::RealtimeHandler
{
public:
    using Bytes = std::vector<uint8_t>;

    explicit JackPeer (const juce::String& name)
    {
        midi::JackClient::Listeners listeners;
        listeners.realtime = this;
        client = midi::JackClient::open (name, true, std::move (listeners), error);
        if (client == nullptr)
            return;
        in = client->registerPort ("in", true);
        out = client->registerPort ("out", false);
        budget = midi::OutputScheduler::budgetFor (client->midiBufferBytes());
        client->activate();
    }

    ~JackPeer() override { client.reset(); }

    bool isOpen() const { return client != nullptr && in != nullptr && out != nullptr; }
    juce::String inName() const { return client->fullNameOf (in); }
    juce::String outName() const { return client->fullNameOf (out); }
    midi::JackClient& jack() { return *client; }

    /** Queues a message for the next periods; false when the queue is full. */
    bool send (const Bytes& message) { return outgoing.write (message.data(), message.size()); }
    bool sendQueueEmpty() const { return outgoing.isEmpty(); }

    /** Everything received so far (moves it out of the real-time queue first). */
    std::vector<Bytes> received()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        while (const size_t size = incoming.nextSize())
        {
            Bytes entry (size);
            incoming.read (entry.data());
            uint64_t period = 0;
            std::memcpy (&period, entry.data(), sizeof (period));
            log.emplace_back (entry.begin() + sizeof (period), entry.end());
            logPeriods.push_back (period);
        }
        return log;
    }

    /** The period in which each message received() returns arrived, counted as `periods` counts. */
    std::vector<uint64_t> receivedPeriods()
    {
        received();
        const std::lock_guard<std::mutex> lock (mutex);
        return logPeriods;
    }

    /** Waits (bounded) until `count` messages have arrived; returns what arrived. */
    std::vector<Bytes> waitForMessages (size_t count, int timeoutMs = 10000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 5)
        {
            if (received().size() >= count)
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return received();
    }

    juce::String error; // why it did not open
    std::atomic<uint64_t> droppedOnReceipt { 0 };
    std::atomic<uint64_t> periods { 0 };
    std::atomic<uint64_t> lastSendPeriod { 0 }; // the period in which the latest message went out

private:
    void processCycle (midi::JackClient::Cycle& cycle) noexcept override
    {
        const uint64_t period = periods.load();
        auto input = cycle.input (in);
        for (int i = 0, count = input.count(); i < count; ++i)
        {
            const auto event = input.event (i);
            if (! incoming.write (reinterpret_cast<const uint8_t*> (&period), sizeof (period), event.data, event.size))
                ++droppedOnReceipt;
        }

        auto output = cycle.output (out);
        size_t used = 0;
        while (const size_t size = outgoing.nextSize())
        {
            used += midi::OutputScheduler::costOf (size);
            auto* room = used <= budget ? output.reserve (size) : nullptr;
            if (room == nullptr)
                break;
            outgoing.read (room);
            lastSendPeriod = period;
        }
        ++periods;
    }

    std::unique_ptr<midi::JackClient> client;
    midi::JackClient::Port* in = nullptr;
    midi::JackClient::Port* out = nullptr;
    size_t budget = 0;
    midi::MessageRing incoming { 1 << 22 };
    midi::MessageRing outgoing { 1 << 22 };
    std::mutex mutex;
    std::vector<Bytes> log;
    std::vector<uint64_t> logPeriods;
};

} // namespace ordo::test
