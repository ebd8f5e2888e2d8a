#pragma once

#include "midi/MessageRing.h"
#include "midi/MidiPortLayer.h"
#include "midi/RealtimeSignal.h"
#include "midi/jack/JackClient.h"
#include "midi/jack/OutputScheduler.h"

#include <atomic>
#include <mutex>

// What the session keeps for each port it opened: shared by the session's own files only.

namespace ordo::midi
{

struct JackInputSlot;

struct JackOutputSlot
{
    // Room for many periods of a firmware burst; a sender waits only when a peer stops reading.
    static constexpr size_t queueBytes = 1 << 17;

    JackOutputSlot (JackClient::Port* p, juce::String destination, size_t bytesPerPeriod)
        : port (p)
        , name (std::move (destination))
        , schedule (bytesPerPeriod)
    {
    }

    JackClient::Port* const port;
    const juce::String name;
    MessageRing queue { queueBytes };
    std::mutex producer;
    std::atomic<bool> senderWaiting { false };
    RealtimeSignal roomMade;
    // Set when the port has told its sender that what it holds will not go: the real-time thread
    // drops the queue rather than send it late, and nothing more is taken.
    std::atomic<bool> givenUp { false };
    int index = -1;
    static constexpr uint64_t notYet = ~(uint64_t) 0;
    std::atomic<uint64_t> openedAtCycle { 0 };
    // The period count at which the opening thread found the connection in the graph: asking
    // takes a lock on some servers, so the real-time thread never asks itself.
    std::atomic<uint64_t> connectedAtCycle { notYet };
    // The real-time thread's: whether events may go, and where they go.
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
        std::atomic<const JackInputSlot*> input { nullptr }; // only ever compared, never followed

        bool waiting() const noexcept
        {
            const auto number = armed.load();
            return released.load() < number && dropped.load() < number;
        }
    } hold;
};

struct JackInputSlot
{
    // Received events wait here for the delivery thread, which empties it every period.
    static constexpr size_t queueBytes = 1 << 18;

    JackInputSlot (JackClient::Port* p, juce::String source, MidiInputCallback& target)
        : port (p)
        , name (std::move (source))
        , callback (target)
    {
    }

    JackClient::Port* const port;
    const juce::String name;
    MidiInputCallback& callback;
    MessageRing queue { queueBytes };
    bool started = false; // under the delivery lock
    std::atomic<uint64_t> lost { 0 };
    int index = -1;
};
} // namespace ordo::midi
