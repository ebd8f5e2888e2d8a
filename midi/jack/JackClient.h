#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ordo::midi
{

/**
    One client of a JACK server: the program's only contact with JACK's own library. It joins
    the server that JACK_DEFAULT_SERVER names (the default server when unset) and never starts
    one. The port, connection and list calls are for ordinary threads; the server's real-time
    thread gets a Cycle each period.
*/
class JackClient
{
public:
    /** A port of this client; valid until it is unregistered or the client closes. */
    struct Port;

    /** What the real-time thread may do in one period. Nothing here waits, locks or allocates. */
    class Cycle
    {
    public:
        struct Event
        {
            const uint8_t* data = nullptr;
            size_t size = 0;
        };

        /** The events one input port received this period. Fetch it once per port and period. */
        class Input
        {
        public:
            int count() const noexcept;
            Event event (int index) const noexcept;

        private:
            friend class Cycle;
            void* buffer = nullptr;
        };

        /** One output port's events for this period, emptied when fetched: fetch it once per port and period. */
        class Output
        {
        public:
            /**
                Room for one event `offset` frames into the period, or nullptr when the period's
                buffer is full. Offsets must not decrease from one event to the next.
            */
            uint8_t* reserve (size_t size, uint32_t offset = 0) noexcept;
            bool write (const uint8_t* data, size_t size) noexcept;
            bool isEmpty() const noexcept { return written == 0; }

        private:
            friend class Cycle;
            void* buffer = nullptr;
            int written = 0;
        };

        Input input (Port* port) const noexcept;
        Output output (Port* port) const noexcept;

        /** JACK's clock, in microseconds, read at the call. */
        static uint64_t nowMicroseconds() noexcept;

        /** The period's length in frames. */
        uint32_t frameCount() const noexcept { return frames; }

        /** The server's frame clock at the start of this period (see JackClient::framesNow()). */
        uint32_t startFrame() const noexcept { return start; }

        /** Frames per second. */
        double frameRate() const noexcept { return rate; }

        /**
            Whether what a client writes in this period may be lost: the call came a whole period
            or more after its period began, or the previous call lies more than one and a half
            periods back. After such a stall PipeWire runs the periods it missed back to back,
            and the output of the first and of about every second one of them never arrives
            (measured with 0.3.65, about 1 period in 4,000 on a busy machine). Events are better
            kept for the next period then; jackd2 waits for every client and loses nothing.
        */
        bool isLate() const noexcept { return late; }

        Cycle (uint32_t frameCount, uint32_t startFrame, double framesPerSecond, bool outputMayBeLost = false)
            : frames (frameCount)
            , start (startFrame)
            , rate (framesPerSecond)
            , late (outputMayBeLost)
        {
        }

    private:
        uint32_t frames;
        uint32_t start;
        double rate;
        bool late;
    };

    /** Runs on the server's real-time thread once per period. */
    class RealtimeHandler
    {
    public:
        virtual ~RealtimeHandler() = default;
        virtual void processCycle (Cycle& cycle) noexcept = 0;
    };

    /**
        Set before the client starts. The two notifications come on one of JACK's own threads,
        where no JACK call may be made: they should only wake a thread of the caller's.
    */
    struct Listeners
    {
        RealtimeHandler* realtime = nullptr;
        std::function<void()> portsRegisteredOrGone;
        std::function<void()> serverGone;
    };

    /**
        Joins the server as a client of this name. With exactName a client of that name must not
        exist yet; otherwise the server may add a number to make it unique. nullptr, with the
        reason in `error`, when there is no server or it refuses the client.

        The client receives every MIDI event as it was sent, on PipeWire too, whose JACK library
        would otherwise turn a note-on with velocity 0 into a note-off with velocity 64.
    */
    static std::unique_ptr<JackClient> open (const juce::String& name, bool exactName, Listeners listeners,
                                             juce::String& error);

    /** Stops the real-time thread and leaves the server; every port goes with the client. */
    ~JackClient();

    /** Starts the real-time calls; ports can be connected only from then on. */
    bool activate();

    juce::String getName() const;

    /** Registers a MIDI port of this client; nullptr when the server refuses it. */
    Port* registerPort (const juce::String& shortName, bool isInput);
    void unregisterPort (Port* port);
    juce::String fullNameOf (const Port* port) const;

    bool connect (const juce::String& source, const juce::String& destination);
    void disconnectAll (Port* port);

    /**
        Whether a connection of the port is in the graph the server runs. Never from the
        real-time thread: PipeWire's JACK library takes a lock to answer.
    */
    bool isConnected (Port* port) const;

    /** Full names of the MIDI ports of every other client, their outputs or their inputs, in the server's order. */
    juce::StringArray otherClientsMidiPorts (bool outputs) const;

    /** The period length in microseconds. */
    double periodMicroseconds() const;

    /** The size of a MIDI port's buffer for one period, in bytes. */
    size_t midiBufferBytes() const;

    /** The server's frame clock now, estimated between periods; any thread may ask, nothing waits. */
    uint32_t framesNow() const noexcept;

    JackClient (const JackClient&) = delete;
    JackClient& operator= (const JackClient&) = delete;

private:
    struct Native;
    explicit JackClient (std::unique_ptr<Native> native);
    std::unique_ptr<Native> native;
};

/** The text for a server that cannot be reached. */
extern const char* const noJackServerText;

/**
    The client properties (PIPEWIRE_PROPS) our clients open with: the user's own, then ours,
    which win. Ours ask PipeWire's JACK library to hand incoming events over as they were sent.
*/
juce::String clientPropertiesWithRawMidi (const juce::String& userProperties);

} // namespace ordo::midi
