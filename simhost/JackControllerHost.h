#pragma once

#include "midi/MessageRing.h"
#include "midi/RealtimeSignal.h"
#include "midi/jack/JackClient.h"
#include "simulator/SimulatedController.h"
#include "simulator/VirtualSetup.h"

#include <array>
#include <atomic>
#include <mutex>

namespace ordo::simhost
{

/** What vint-ordo-sim takes from its environment. */
struct SimulatorOptions
{
    midi::VirtualSetup setup;
    bool startInBootloader = false;

    /** ORDO_VIRTUAL_DEVICE, ORDO_VIRTUAL_FAULTS, ORDO_VIRTUAL_STATE and ORDO_VIRTUAL_START ("bootloader"). */
    static SimulatorOptions fromEnvironment();
};

/**
    The simulated controller as a client of a JACK server. In normal mode the client bears the
    device's name, in firmware-upgrade mode the name of the bootloader port, each with the MIDI
    ports "in" and "out"; on a mode change the one client leaves and the other joins, as a
    keyboard that re-enumerates.

    The controller answers on the server's real-time thread, in the period that brought the
    message, as the hardware answers at once; a reply one period later would make every block
    of a firmware transfer a period slower. That thread never waits for a lock (when the state
    is being read it leaves the messages queued for the next period) and never touches a file
    or the server's client calls: port changes and the state file are the host thread's, in
    run(). The controller's own decoding allocates a little per frame there, which a simulator
    can afford and the program's port layer never does.
*/
class JackControllerHost : private midi::JackClient::RealtimeHandler
{
public:
    explicit JackControllerHost (const SimulatorOptions& options);
    ~JackControllerHost() override;

    /** Joins the server with the client of the controller's current mode. */
    juce::Result start();

    /**
        Carries out what the real-time thread asks for until stop() is called (ok) or the server
        goes away (the failure).
    */
    juce::Result run();

    /** Ends run(); safe from any thread. */
    void stop();

    /** Leaves the server and writes the controller's state a last time. */
    void finish();

    /** The current client's name; empty while it has none. */
    juce::String getClientName() const;

    /**
        Moves a control of the keyboard: what it sends at that position goes out of its port in
        the next period. Called from one thread at a time (it feeds a one-writer queue).
    */
    simulator::PlayedControl play (int controlId, int position);

private:
    enum class Request
    {
        none,
        showNormal,
        showBootloader,
        unplug
    };

    struct Pending
    {
        simulator::ControllerOutput::Kind kind;
        uint8_t bytes[3];
        int size;
        uint64_t dueMicroseconds;
    };

    void processCycle (midi::JackClient::Cycle& cycle) noexcept override;
    void feedBacklog();
    void emitDue (midi::JackClient::Cycle::Output& out);
    void emitPlayed (midi::JackClient::Cycle::Output& out);
    juce::Result openClient (const juce::String& name);
    void changePorts (Request request);
    void writeState();
    bool waitForCycles (uint64_t count);

    const SimulatorOptions options;

    mutable std::mutex controllerMutex; // the real-time thread only ever tries it
    simulator::SimulatedController controller;

    std::unique_ptr<midi::JackClient> client; // the host thread's
    std::atomic<midi::JackClient::Port*> inPort { nullptr };
    std::atomic<midi::JackClient::Port*> outPort { nullptr };

    // The real-time thread's own.
    midi::MessageRing backlog { 1 << 20 };
    std::vector<uint8_t> scratch;
    std::array<Pending, 256> pending {};
    size_t pendingHead = 0;
    size_t pendingCount = 0;

    // From play() to the real-time thread.
    midi::MessageRing played { 4096 };

    // Between the two threads.
    std::atomic<bool> accepting { false };
    std::atomic<bool> emitting { false };
    std::atomic<Request> request { Request::none };
    std::atomic<bool> saveRequested { false };
    std::atomic<bool> serverLost { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<uint64_t> cycles { 0 };
    midi::RealtimeSignal hostWake;
};

} // namespace ordo::simhost
