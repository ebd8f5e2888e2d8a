#pragma once

#include "midi/MidiPortLayer.h"
#include "midi/RealtimeSignal.h"
#include "midi/jack/JackClient.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ordo::midi
{

struct JackOutputSlot; // midi/jack/JackSlots.h
struct JackInputSlot;

/**
    The JACK backend's connection to one running server: its client, the ports it has opened,
    the real-time work of each period, and two threads of its own, one that hands received
    messages to the input callbacks and one that closes ports. Shared by the backend and every
    port it opened, so that it lives until the last of them is closed.

    Sending goes through a lock-free queue per output, which the real-time thread empties
    into the port's buffer as far as one period takes; what does not fit goes in the next
    periods, and a sender whose queue is full waits. Each message carries the moment it was
    sent, and goes at least as far from the one before it as it was sent (OutputScheduler), so
    a sender's pauses survive the periods. A block held until an answer waits in its queue
    behind a gate, which the real-time thread opens as it reads the answer, so that the block
    leaves in the period that brought the answer.
    Received events go the other way, through a queue per input, to the delivery thread.
*/
class JackSession : private JackClient::RealtimeHandler
{
public:
    /** Joins the server; nullptr, with the reason in `error`, when it cannot. */
    static std::shared_ptr<JackSession> open (const juce::String& clientName, std::function<void()> portsChanged,
                                              juce::String& error);
    ~JackSession() override;

    /** False once the server has gone away; a session never comes back to life. */
    bool isAlive() const noexcept { return alive.load(); }

    juce::StringArray otherClientsPorts (bool outputs) const;

    /** Opens a port of our own and connects it to the named port; nullptr when that fails. */
    static std::unique_ptr<MidiOutputPort> openOutput (const std::shared_ptr<JackSession>& session,
                                                       const juce::String& destination);
    static std::unique_ptr<MidiInputPort> openInput (const std::shared_ptr<JackSession>& session,
                                                     const juce::String& source, MidiInputCallback& callback);

    /** Periods completed so far: tells how far the real-time thread has come. */
    uint64_t completedCycles() const noexcept { return cycles.load(); }

    using OutputSlot = JackOutputSlot;
    using InputSlot = JackInputSlot;

    /**
        Queues the message for the real-time thread; false when it will never go: the server has
        gone or runs no periods, or no period could carry it.
    */
    bool send (OutputSlot& slot, const uint8_t* data, size_t size);
    bool send (OutputSlot& slot, const juce::MidiBuffer& block);

    /** Waits until the real-time thread has taken everything queued; false when it never will. */
    bool finishSending (OutputSlot& slot);

    /**
        Queues the block behind a gate that the real-time thread opens when `input` receives a
        message `isAnswer` accepts, in the same period, before it empties the outputs.
    */
    bool holdUntilAnswer (OutputSlot& slot, const juce::MidiBuffer& block, const InputSlot& input, AnswerTest isAnswer);
    void releaseHeld (OutputSlot& slot);
    void dropHeld (OutputSlot& slot);

    /** Each queued message carries the moment it was sent, in microseconds of a steady clock. */
    using SendStamp = uint64_t;
    void closeOutput (OutputSlot* slot);
    void startInput (InputSlot& slot, bool started);
    void closeInput (InputSlot* slot);

private:
    JackSession() = default;

    struct SendProgress
    {
        uint64_t seenCycle;
        double lastMs;
    };

    static bool fitsQueue (const OutputSlot& slot, size_t size);

    /** Whether a waiting sender should give up: the server has gone, or has run no period for the stall limit. */
    bool senderGivesUp (SendProgress& progress);

    /** Queues one message unpublished, waiting for room; false when it never will be sent. */
    bool stage (OutputSlot& slot, SendStamp stamp, const uint8_t* data, size_t size, SendProgress& progress);

    // How long the server may run no period at all before a waiting sender gives its message up.
    static constexpr double stallLimitMs = 2000.0;
    // How many periods a new output waits at most for its connection to reach the server's graph.
    static constexpr uint64_t connectionPeriodsLimit = 100;
    static double nowMs();

    void processCycle (JackClient::Cycle& cycle) noexcept override;
    /** Queues what the inputs received this period for the delivery thread (the input queue). */
    void readInputs (JackClient::Cycle& cycle) noexcept;
    /** Moves what the outputs' queues hold into their buffers, as far as the period takes (the output queue). */
    void emptyOutputs (JackClient::Cycle& cycle) noexcept;
    void releaseHeldBlocks (const InputSlot& input, const uint8_t* data, size_t size) noexcept;
    /** Opens or passes over the gate at the head of the queue; false while its block is held. */
    static bool passGate (OutputSlot& slot) noexcept;
    void deliverLoop();
    void housekeepingLoop();
    void retire (OutputSlot* slot);
    void retire (InputSlot* slot);
    void enqueueClosing (std::function<void()> job);
    void serverGone();

    /**
        Tells the real-time thread when the new output's connection is in the server's graph,
        asked here rather than there. A library that is slow to see it leaves the output to the
        real-time thread's own limit.
    */
    void watchConnection (OutputSlot& slot);

    /** Waits until the real-time thread has completed `count` more periods; false when it stopped running them. */
    bool waitForCycles (uint64_t count);

    /** Notices a server that runs no periods any more, and whether it has gone. Housekeeping thread. */
    void watchServer();

    static constexpr int maxPorts = 64;

    std::unique_ptr<JackClient> client;
    juce::String name;
    size_t bytesPerPeriod = 0; // what one port may send in one period
    std::function<void()> portsChanged;
    std::atomic<bool> alive { true };
    std::atomic<uint64_t> cycles { 0 };
    std::atomic<uint64_t> stalledAtCycle { ~(uint64_t) 0 }; // waits give up while the count stands here
    uint64_t watchedCycle = 0;                              // the housekeeping thread's
    double watchedSinceMs = 0;

    std::array<std::atomic<OutputSlot*>, maxPorts> outputs {};
    std::array<std::atomic<InputSlot*>, maxPorts> inputs {};
    std::mutex slotMutex; // taken by the threads that open ports, never by the real-time thread
    int nextPortNumber = 1;

    // Delivery: held while a callback runs, so that stopping an input waits for its callback.
    std::recursive_mutex deliveryMutex;
    RealtimeSignal deliverySignal;
    std::atomic<bool> deliveryStopping { false };
    std::thread deliveryThread;

    // Closing and notifications.
    std::mutex housekeepingMutex;
    std::condition_variable housekeepingWake;
    std::deque<std::function<void()>> closings;
    std::atomic<bool> portsChangedPending { false };
    bool quitting = false;
    std::thread housekeepingThread;
    std::vector<std::function<void()>> releaseAfterClose; // slots the real-time thread may not have let go of
};

} // namespace ordo::midi
