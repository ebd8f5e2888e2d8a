// Transfers and mapping sends over a JACK server (the one JACK's library reaches: jackd2 through
// JACK_DEFAULT_SERVER, PipeWire under pw-jack; scripts/bench starts a private one of each and
// runs this over both), each beside the floor the server itself sets in the same run:
// - the largest image to vint-ordo-sim (ORDO_SIM names the program), beside a minimal pair of
//   JACK clients that carries the same 65,774 messages in the same units with one reply per
//   unit, and beside the old pacing floor (32,887 pauses of 1 ms);
// - "Send Data" to a client named like a keyboard, beside its 22 ms of pauses plus one period,
//   and every pause it is promised, as the client finds it on the wire (frames apart).
// The floor pair is written on JACK's own library, independent of the program's port layer.
// The last line gives the figures scripts/bench compares across the servers.

#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/LabelTables.h"
#include "model/MappingTree.h"
#include "startup/ModelStartUp.h"
#include "startup/PortLayerChoice.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiInputHandler.h"
#include "upgrader/core/ProductTable.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <semaphore.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

double secondsBetween (Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double> (b - a).count();
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

const char* serverName()
{
    return std::strstr (jack_get_version_string(), "PipeWire") != nullptr ? "PipeWire" : "jackd2";
}

/** A run's wall time, and the server periods it took (which a busy machine does not stretch). */
struct Measure
{
    double seconds = -1;
    double periods = -1;
};

/** Reads the server's frame clock from any thread. */
class ServerClock
{
public:
    ServerClock()
        : client (jack_client_open ("bench-clock", JackNoStartServer, nullptr))
    {
        if (client != nullptr)
            jack_activate (client);
    }
    ~ServerClock()
    {
        if (client != nullptr)
            jack_client_close (client);
    }
    double periodsNow() const
    {
        return client == nullptr ? 0.0 : (double) jack_frame_time (client) / (double) jack_get_buffer_size (client);
    }
    double periodMs() const
    {
        return client == nullptr ? 0.0 : 1000.0 * jack_get_buffer_size (client) / jack_get_sample_rate (client);
    }

private:
    jack_client_t* client;
};

std::vector<double> secondsOf (const std::vector<Measure>& runs)
{
    std::vector<double> values;
    for (const auto& run : runs)
        values.push_back (run.seconds);
    return values;
}

std::vector<double> periodsOf (const std::vector<Measure>& runs)
{
    std::vector<double> values;
    for (const auto& run : runs)
        values.push_back (run.periods);
    return values;
}

/** The units of a transfer of the largest image: three command frames and 124 blocks. */
std::vector<int> transferUnits()
{
    using namespace orlo::bootloader;
    std::vector<int> units { 1 + frameSize, 1 + frameSize };
    for (int i = 0; i < blockCountFor (largestImageSize); ++i)
        units.push_back (blockSize);
    units.push_back (1 + frameSize);
    return units;
}

//==============================================================================
/**
    The floor: a sender and a receiver client. The receiver answers each unit with one note in
    the period that completed it. The sender either queues each unit from a thread of its own
    once the reply has reached that thread (as any program whose logic runs outside the
    server's thread must), or, for the server's bare limit, starts the next unit inside its
    own period.
*/
class FloorPair
{
public:
    explicit FloorPair (bool senderThreadDecides)
        : fromThread (senderThreadDecides)
        , units (transferUnits())
    {
        sem_init (&replied, 0, 0);
        queue = jack_ringbuffer_create (1 << 20);
        sender = jack_client_open ("floor-sender", JackNoStartServer, nullptr);
        receiver = jack_client_open ("floor-receiver", JackNoStartServer, nullptr);
        if (sender == nullptr || receiver == nullptr)
            return;
        senderOut = jack_port_register (sender, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        senderIn = jack_port_register (sender, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        receiverIn = jack_port_register (receiver, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        receiverOut = jack_port_register (receiver, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback (sender, senderProcess, this);
        jack_set_process_callback (receiver, receiverProcess, this);
        jack_activate (receiver);
        jack_activate (sender);
        // The same order as the transfer: the reply path first.
        jack_connect (receiver, "floor-receiver:out", "floor-sender:in");
        jack_connect (sender, "floor-sender:out", "floor-receiver:in");
        ready = true;
    }

    ~FloorPair()
    {
        if (sender != nullptr)
            jack_client_close (sender);
        if (receiver != nullptr)
            jack_client_close (receiver);
        jack_ringbuffer_free (queue);
        sem_destroy (&replied);
    }

    /** From the first message queued to the last reply received; negative on failure. */
    Measure run (const ServerClock& clock)
    {
        if (! ready)
            return {};
        std::this_thread::sleep_for (std::chrono::milliseconds (200)); // connections settle
        const auto start = Clock::now();
        const auto startPeriods = clock.periodsNow();
        if (fromThread)
        {
            std::vector<uint8_t> unit;
            for (size_t u = 0; u < units.size(); ++u)
            {
                // The unit becomes visible to the period all at once: one write to the ring.
                unit.clear();
                for (int m = 0; m < units[u]; ++m)
                    unit.insert (unit.end(), { 0x9F, (uint8_t) (m & 0x0F), (uint8_t) ((m >> 4) & 0x0F) });
                jack_ringbuffer_write (queue, (const char*) unit.data(), unit.size());
                if (! waitForReply())
                    return {};
            }
        }
        else
        {
            rtUnit = 0;
            rtStart = true;
            while (repliesSeen.load() < units.size())
                if (! waitForReply())
                    return {};
        }
        return { secondsBetween (start, Clock::now()), clock.periodsNow() - startPeriods };
    }

    size_t messagesCarried() const { return received.load(); }

private:
    bool waitForReply()
    {
        timespec deadline {};
        clock_gettime (CLOCK_REALTIME, &deadline);
        deadline.tv_sec += 10;
        return sem_timedwait (&replied, &deadline) == 0;
    }

    void queueUnitInPeriod (void* out)
    {
        for (int m = 0; m < units[rtUnit]; ++m)
        {
            const uint8_t note[3] = { 0x9F, (uint8_t) (m & 0x0F), (uint8_t) ((m >> 4) & 0x0F) };
            jack_midi_event_write (out, 0, note, 3);
        }
    }

    static int senderProcess (jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<FloorPair*> (arg);
        void* out = jack_port_get_buffer (self->senderOut, frames);
        void* in = jack_port_get_buffer (self->senderIn, frames);
        jack_midi_clear_buffer (out);

        const auto replies = jack_midi_get_event_count (in);
        for (uint32_t i = 0; i < replies; ++i)
        {
            ++self->repliesSeen;
            sem_post (&self->replied);
            if (! self->fromThread && ++self->rtUnit < self->units.size())
                self->queueUnitInPeriod (out);
        }
        if (! self->fromThread && self->rtStart.exchange (false))
            self->queueUnitInPeriod (out);

        // Three bytes per message; as many as the period takes, the rest next period.
        uint8_t note[3];
        while (jack_ringbuffer_read_space (self->queue) >= 3)
        {
            auto* room = jack_midi_event_reserve (out, 0, 3);
            if (room == nullptr)
                break;
            jack_ringbuffer_read (self->queue, (char*) note, 3);
            std::memcpy (room, note, 3);
        }
        return 0;
    }

    static int receiverProcess (jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<FloorPair*> (arg);
        void* in = jack_port_get_buffer (self->receiverIn, frames);
        void* out = jack_port_get_buffer (self->receiverOut, frames);
        jack_midi_clear_buffer (out);

        const auto count = jack_midi_get_event_count (in);
        for (uint32_t i = 0; i < count; ++i)
        {
            ++self->received;
            if (++self->inUnit == self->units[self->receiverUnit])
            {
                const uint8_t ack[3] = { 0x9F, 0x01, 0x00 };
                jack_midi_event_write (out, 0, ack, 3);
                self->inUnit = 0;
                ++self->receiverUnit;
            }
        }
        return 0;
    }

    const bool fromThread;
    const std::vector<int> units;
    jack_client_t* sender = nullptr;
    jack_client_t* receiver = nullptr;
    jack_port_t *senderOut = nullptr, *senderIn = nullptr, *receiverIn = nullptr, *receiverOut = nullptr;
    jack_ringbuffer_t* queue = nullptr;
    sem_t replied;
    bool ready = false;
    std::atomic<size_t> repliesSeen { 0 };
    std::atomic<size_t> received { 0 };
    std::atomic<bool> rtStart { false };
    size_t rtUnit = 0;
    int inUnit = 0;
    size_t receiverUnit = 0;
};

//==============================================================================
class SilentOwner : public orlo::UpgradeOwner
{
public:
    int getProductCode() const override { return 143; }
    void setUpgradeProgress (int, int) override {}
    void setStatusText (const juce::String&) override {}
};

/** One upgrade of the image to vint-ordo-sim, as the command-line tool makes it: the transfer alone. */
Measure transferToSimulator (ordo::midi::MidiPortLayer& layer, const juce::File& image, const ServerClock& serverClock,
                             juce::String& failure)
{
    using namespace orlo;
    auto& clock = realUpgradeClock();

    auto out = layer.openOutput ("Tastrobox 5 Vint:in");
    if (out == nullptr)
    {
        failure = "vint-ordo-sim is not on the server (outputs: " + layer.getOutputNames().joinIntoString (", ") + ")";
        return {};
    }
    sendUpgradeModeRequest (*out, 143, clock);
    out.reset();

    juce::String bootloaderPort;
    for (int i = 0; i < 400 && bootloaderPort.isEmpty(); ++i)
    {
        for (auto& name : layer.getInputNames())
            if (looksLikeUpgradePort (name))
                bootloaderPort = name;
        if (bootloaderPort.isEmpty())
            clock.poll (10, nullptr);
    }

    SilentOwner owner;
    MidiInputHandler handler (owner, layer, currentWindowsVersionIndex());
    handler.loadFirmwareFile (image);
    handler.openDevices (bootloaderPort);
    if (! handler.areDevicesOpen())
    {
        failure = "the bootloader ports did not open";
        return {};
    }
    const auto start = Clock::now();
    const auto startPeriods = serverClock.periodsNow();
    const auto result = handler.upgradeFirmware();
    const Measure measure { secondsBetween (start, Clock::now()), serverClock.periodsNow() - startPeriods };
    handler.closeDevices();
    if (result.failed())
    {
        failure = result.getErrorMessage();
        return {};
    }

    // Back in normal mode before the next run.
    for (int i = 0; i < 400 && ! layer.getOutputNames().contains ("Tastrobox 5 Vint:in"); ++i)
        clock.poll (10, nullptr);
    return measure;
}

/**
    A client named like a keyboard that notes when the closing message of a transmission arrives,
    and the frame of each message of it (the server's frame clock plus its place in the period).
*/
class KeyboardStandIn
{
public:
    KeyboardStandIn()
    {
        client =
            jack_client_open ("Tastrobox 5 Vint", (jack_options_t) (JackNoStartServer | JackUseExactName), nullptr);
        if (client == nullptr)
            return;
        in = jack_port_register (client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback (client, process, this);
        jack_activate (client);
    }

    ~KeyboardStandIn()
    {
        if (client != nullptr)
            jack_client_close (client);
    }

    bool isOpen() const { return client != nullptr; }
    double periodMs() const { return 1000.0 * jack_get_buffer_size (client) / jack_get_sample_rate (client); }

    std::atomic<int> messages { 0 };
    std::atomic<int64_t> closingAt { 0 };            // steady clock, nanoseconds, when its period reached us
    std::atomic<int64_t> closingDueAt { 0 };         // the same plus its place in the period
    std::array<std::atomic<uint32_t>, 64> frames {}; // of the messages so far, up to 64

    /**
        The pauses the keyboard is promised (2 ms after the mode-select message, 1 ms after nibble
        messages 1, 3, ..., 37), each as a fraction of its length on the wire.
    */
    std::vector<double> pausesKept() const
    {
        std::vector<double> kept;
        const double perMs = jack_get_sample_rate (client) / 1000.0;
        auto add = [&] (int after, double ms) {
            kept.push_back ((uint32_t) (frames[(size_t) after + 1].load() - frames[(size_t) after].load()) /
                            (ms * perMs));
        };
        add (1, 2);
        for (int nibble = 1; nibble <= 37; nibble += 2)
            add (2 + nibble, 1);
        return kept;
    }

private:
    static int process (jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<KeyboardStandIn*> (arg);
        void* buffer = jack_port_get_buffer (self->in, frames);
        const auto count = jack_midi_get_event_count (buffer);
        for (uint32_t i = 0; i < count; ++i)
        {
            jack_midi_event_t event;
            if (jack_midi_event_get (&event, buffer, i) != 0)
                continue;
            const int index = self->messages++;
            if (index < (int) self->frames.size())
                self->frames[(size_t) index] = jack_last_frame_time (self->client) + event.time;
            if (event.size == 3 && event.buffer[0] == 0x9E && event.buffer[1] == 0x7F && event.buffer[2] == 0x7F)
            {
                const auto now = Clock::now().time_since_epoch().count();
                self->closingAt = now;
                self->closingDueAt = now + (int64_t) (1.0e9 * event.time / jack_get_sample_rate (self->client));
            }
        }
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* in = nullptr;
};
} // namespace

int main()
{
    ::setenv ("ORDO_MIDI", "jack", 1);
    const auto settingsFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("ordo-bench-" + juce::Uuid().toString());
    ::setenv ("ORDO_SETTINGS_DIR", settingsFolder.getFullPathName().toRawUTF8(), 1);
    juce::ScopedJuceInitialiser_GUI juce;
    // The same start as the command-line tool's: the stored settings are left as they are.
    ordo::startup::StartUpChoices choices;
    choices.writeSettingsAtExit = false;
    auto context =
        std::make_unique<ordo::startup::ProgramContext> (&ordo::startup::createPortLayerFromEnvironment, choices);

    if (auto available = context->ports().checkAvailable(); available.failed())
    {
        std::fprintf (stderr, "%s (JACK_DEFAULT_SERVER names the server)\n", available.getErrorMessage().toRawUTF8());
        return 1;
    }
    int status = 0;
    double upgradeSeconds = 0, upgradePeriods = 0, floorRatio = 0, smallestPauseKept = 0;

    //--------------------------------------------------------------------------
    // The transfer, beside its floors.
    {
        using namespace orlo;
        const int imageSize = bootloader::largestImageSize;
        int messages = 0;
        for (int unit : transferUnits())
            messages += unit;

        juce::MemoryBlock bytes ((size_t) imageSize);
        juce::Random random (1);
        for (size_t i = 0; i < bytes.getSize(); ++i)
            bytes[i] = (char) random.nextInt (0xFF);
        juce::TemporaryFile image (".bin");
        image.getFile().replaceWithData (bytes.getData(), bytes.getSize());

        const auto simPath = juce::SystemStats::getEnvironmentVariable ("ORDO_SIM", {});
        pid_t sim = -1;
        char* simArguments[] = { const_cast<char*> (simPath.toRawUTF8()), nullptr };
        if (simPath.isEmpty() || posix_spawn (&sim, simPath.toRawUTF8(), nullptr, nullptr, simArguments, environ) != 0)
        {
            std::fprintf (stderr, "ORDO_SIM must name vint-ordo-sim\n");
            return 1;
        }
        for (int i = 0; i < 500 && ! context->ports().getOutputNames().contains ("Tastrobox 5 Vint:in"); ++i)
            juce::Thread::sleep (10);

        constexpr int runs = 7;
        const ServerClock serverClock;
        std::vector<Measure> floorThread, floorPeriod, transfers;
        for (int run = 0; run < runs; ++run)
        {
            FloorPair pair (true);
            floorThread.push_back (pair.run (serverClock));
        }
        for (int run = 0; run < runs; ++run)
        {
            FloorPair pair (false);
            floorPeriod.push_back (pair.run (serverClock));
        }
        juce::String failure;
        for (int run = 0; run < runs && failure.isEmpty(); ++run)
            transfers.push_back (transferToSimulator (context->ports(), image.getFile(), serverClock, failure));

        // Ended as a user ends it: a client killed outright holds a synchronous server up until it is noticed.
        ::kill (sim, SIGTERM);
        int simStatus = 0;
        ::waitpid (sim, &simStatus, 0);

        // The old pacing: one 1 ms pause after every second message, measured on a sample.
        constexpr int sampledPauses = 2000;
        const auto pauseStart = Clock::now();
        for (int i = 0; i < sampledPauses; ++i)
            juce::Thread::sleep (1);
        const double pacingFloor =
            secondsBetween (pauseStart, Clock::now()) * ((double) (messages / 2) / sampledPauses);

        constexpr double settleSeconds = 4 * bootloader::settleMilliseconds / 1000.0;
        const double transfer = median (secondsOf (transfers));
        const double floor = median (secondsOf (floorThread));
        const double transferPeriods = median (periodsOf (transfers));
        const double floorPeriods = median (periodsOf (floorThread));
        const double units = (double) transferUnits().size();
        std::printf ("The largest image (%d bytes, %d messages in %d units) over %s, period %.2f ms, %d runs each\n",
                     imageSize, messages, (int) units, serverName(), serverClock.periodMs(), runs);
        std::printf ("  transfer to vint-ordo-sim:   median %.3f s, %.0f periods (%.2f per unit)%s%s\n", transfer,
                     transferPeriods, transferPeriods / units,
                     failure.isEmpty() ? "" : ", FAILED: ", failure.toRawUTF8());
        for (const auto& t : transfers)
            std::printf ("    run: %.3f s, %.0f periods\n", t.seconds, t.periods);
        std::printf ("    of which the protocol's own settle pauses: 4 x 50 ms = %.3f s\n", settleSeconds);
        std::printf ("  floor, two minimal clients, the next unit queued by the sender's thread once the reply\n"
                     "  has reached it:              median %.3f s, %.0f periods (%.2f per unit)\n",
                     floor, floorPeriods, floorPeriods / units);
        std::printf ("  the server's bare limit, the next unit started inside the period that brought the reply:\n"
                     "                               median %.3f s, %.0f periods (%.2f per unit)\n",
                     median (secondsOf (floorPeriod)), median (periodsOf (floorPeriod)),
                     median (periodsOf (floorPeriod)) / units);
        std::printf ("  old pacing floor (%d pauses of 1 ms, from %d measured):  %.2f s\n", messages / 2, sampledPauses,
                     pacingFloor);
        std::printf ("  transfer / floor (medians):  %.3f in time, %.3f in periods (goal <= 1.25)\n", transfer / floor,
                     transferPeriods / floorPeriods);
        upgradeSeconds = transfer;
        upgradePeriods = transferPeriods;
        floorRatio = transferPeriods / floorPeriods;
        const double settlePeriods = settleSeconds * 1000.0 / serverClock.periodMs();
        const double barePeriods = median (periodsOf (floorPeriod));
        std::printf ("  transfer without the settle pauses / floor:  %.3f in time, %.3f in periods\n",
                     (transfer - settleSeconds) / floor, (transferPeriods - settlePeriods) / floorPeriods);
        std::printf ("  transfer without the settle pauses / the bare limit:  %.3f in periods (%.2f per unit)\n",
                     (transferPeriods - settlePeriods) / barePeriods, (transferPeriods - settlePeriods) / units);
        std::printf ("  transfer / pacing floor:     %.3f (goal <= 0.25)\n", transfer / pacingFloor);
        if (failure.isNotEmpty() || transfer <= 0 || floor <= 0)
            status = 1;
    }

    //--------------------------------------------------------------------------
    // "Send Data", as the editor sends it, to a client named like a keyboard.
    {
        KeyboardStandIn keyboard;
        if (! keyboard.isOpen())
        {
            std::fprintf (stderr, "a client named \"Tastrobox 5 Vint\" is on the server already\n");
            return 1;
        }
        auto* link = &context->link();
        link->setCurrentMode (ControlMode::cubase);
        link->setOutputDeviceName ("Tastrobox 5 Vint:in");

        constexpr int warmUp = 3, runs = 100;
        std::vector<double> returned, arrived, due, smallestKept;
        int incomplete = 0;
        for (int run = 0; run < warmUp + runs; ++run)
        {
            keyboard.messages = 0;
            keyboard.closingAt = 0;
            keyboard.closingDueAt = 0;
            const auto start = Clock::now();
            const auto result = link->sendMapping (link->getOutputDeviceName());
            const auto back = Clock::now();
            for (int i = 0; i < 1000 && keyboard.closingAt == 0; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            if (result.failed() || keyboard.closingAt == 0)
            {
                std::fprintf (stderr, "send failed: %s\n", result.getErrorMessage().toRawUTF8());
                status = 1;
                break;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (30)); // the last messages of this run
            if (keyboard.messages != 42)
                ++incomplete;
            if (run < warmUp)
                continue;
            if (keyboard.messages == 42)
            {
                const auto kept = keyboard.pausesKept();
                smallestKept.push_back (*std::min_element (kept.begin(), kept.end()));
            }
            const Clock::time_point closing { Clock::duration (keyboard.closingAt.load()) };
            const Clock::time_point closingDue { Clock::duration (keyboard.closingDueAt.load()) };
            returned.push_back (1000.0 * secondsBetween (start, back));
            arrived.push_back (1000.0 * secondsBetween (start, closing));
            due.push_back (1000.0 * secondsBetween (start, closingDue));
        }

        const double period = keyboard.periodMs();
        const double goal = 1.10 * (22.0 + period);
        std::printf ("\"Send Data\" over %s, %d runs (period %.2f ms)\n", serverName(), (int) arrived.size(), period);
        std::printf ("  last message received:  median %.2f ms, max %.2f ms\n", median (arrived),
                     arrived.empty() ? 0.0 : *std::max_element (arrived.begin(), arrived.end()));
        std::printf ("  the same, plus its place in that period (when a device behind the port plays it):\n"
                     "                          median %.2f ms, max %.2f ms\n",
                     median (due), due.empty() ? 0.0 : *std::max_element (due.begin(), due.end()));
        std::printf ("  sendMapping returned:   median %.2f ms\n", median (returned));
        std::printf ("  22 ms of pauses + one period: %.2f ms; goal <= 1.10 x that = %.2f ms\n", 22.0 + period, goal);
        std::printf ("  runs with a message missing: %d\n", incomplete);
        const auto shortest = smallestKept.empty() ? 0.0 : *std::min_element (smallestKept.begin(), smallestKept.end());
        std::printf ("  the shortest of the 20 promised pauses of a run, as a fraction of its length on the wire:\n"
                     "                          median %.2f, minimum %.2f (goal >= 0.9); runs below 0.9: %d\n",
                     median (smallestKept), shortest,
                     (int) std::count_if (smallestKept.begin(), smallestKept.end(), [] (double k) { return k < 0.9; }));
        smallestPauseKept = shortest;
        if (incomplete > 0)
            status = 1;

        context->stopModel();
    }

    std::printf ("figures %s: upgrade %.3f s, %.0f periods, %.3f x the floor in periods; shortest pause kept %.2f\n",
                 serverName(), upgradeSeconds, upgradePeriods, floorRatio, smallestPauseKept);

    context = nullptr;
    settingsFolder.deleteRecursively();
    return status;
}
