#include "midi/jack/JackClient.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/session.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace ordo::midi
{

const char* const noJackServerText = "the JACK server is not running";

juce::String clientPropertiesWithRawMidi (const juce::String& userProperties)
{
    static const juce::String ours = "jack.fix-midi-events = false";
    const auto user = userProperties.trim();
    if (user.isEmpty())
        return "{ " + ours + " }";
    // The properties are one object, its braces optional; a key given twice takes the later value.
    if (user.startsWithChar ('{') && user.endsWithChar ('}'))
        return user.dropLastCharacters (1).trimEnd() + " " + ours + " }";
    return user + " " + ours;
}

namespace
{
    jack_port_t* jackPort (JackClient::Port* port)
    {
        return reinterpret_cast<jack_port_t*> (port);
    }

    const jack_port_t* jackPort (const JackClient::Port* port)
    {
        return reinterpret_cast<const jack_port_t*> (port);
    }

    void quietly (const char*) {}

    // JACK's library prints every failed attempt to reach a server on standard error; the
    // program reports the failure in its own words instead.
    void silenceLibraryMessages()
    {
        static std::once_flag once;
        std::call_once (once,
                        []
                        {
                            jack_set_error_function (quietly);
                            jack_set_info_function (quietly);
                        });
    }

    // The server refuses a name that is taken with the same status as a failed exchange
    // (JackServerError, 1.9.21), so ask it whether a client of that name is there.
    bool isClientNameTaken (const juce::String& name)
    {
        auto status = jack_status_t {};
        auto* probe = jack_client_open ("name check", JackNoStartServer, &status);
        if (probe == nullptr)
            return false;
        char* uuid = jack_get_uuid_for_client_name (probe, name.toRawUTF8());
        const bool taken = uuid != nullptr;
        jack_free (uuid);
        jack_client_close (probe);
        return taken;
    }

    juce::String takenNameText (const juce::String& name)
    {
        return "a JACK client named \"" + name + "\" is running already";
    }

    juce::String describeFailure (jack_status_t status, const juce::String& name, bool exactName)
    {
        if ((status & JackServerFailed) != 0)
            return noJackServerText;
        if ((status & JackNameNotUnique) != 0 || (exactName && isClientNameTaken (name)))
            return takenNameText (name);
        if ((status & JackServerError) != 0)
            return "the JACK server did not answer the client \"" + name + "\"";
        return "the JACK server refused the client \"" + name + "\" (status 0x" +
               juce::String::toHexString ((int) status) + ")";
    }
    /**
        The name the server knows the client by. PipeWire gives a client whose name is taken a
        name of its own ("name-35") even when asked for the exact name, and answers the client
        itself with the name it asked for: only the server's list by identity tells.
    */
    juce::String nameOnServer (jack_client_t* client)
    {
        juce::String result;
        if (char* uuid = jack_client_get_uuid (client))
        {
            if (char* name = jack_get_client_name_by_uuid (client, uuid))
            {
                result = juce::String::fromUTF8 (name);
                jack_free (name);
            }
            jack_free (uuid);
        }
        return result;
    }

    /**
        Opens a client with PIPEWIRE_PROPS carrying our properties, read by PipeWire's JACK library
        as the client opens (jackd2's ignores it). The variable is ours for the call only, under
        a lock, so that nothing else the process starts or opens inherits it.
    */
    jack_client_t* openWithRawMidi (const juce::String& name, jack_options_t options, jack_status_t& status)
    {
        static std::mutex environment;
        const std::lock_guard<std::mutex> lock (environment);

        constexpr const char* variable = "PIPEWIRE_PROPS";
        const char* previous = std::getenv (variable);
        const bool hadPrevious = previous != nullptr;
        const juce::String user = hadPrevious ? juce::String::fromUTF8 (previous) : juce::String();

        ::setenv (variable, clientPropertiesWithRawMidi (user).toRawUTF8(), 1);
        auto* client = jack_client_open (name.toRawUTF8(), options, &status);
        if (hadPrevious)
            ::setenv (variable, user.toRawUTF8(), 1);
        else
            ::unsetenv (variable);
        return client;
    }
} // namespace

struct JackClient::Native
{
    jack_client_t* client = nullptr;
    // JACK's library sends a client's requests over one channel that two threads must not
    // use at once: a port registered while another is unregistered can get the other's answer.
    std::mutex requests;
    Listeners listeners;
    std::atomic<bool> serverGone { false };
    // Its owner has gone: no more calls to the listeners. Set under `notifying`, and only once no
    // process call is inside one (`processing`), so that none runs after the owner has gone.
    std::atomic<bool> detached { false };
    std::mutex notifying;              // held by JACK's notification thread while it calls a listener
    std::atomic<int> processing { 0 }; // process calls under way; the real-time thread takes no lock
    jack_time_t previousCall = 0;      // the real-time thread's, as is the count below
    int latePeriodsInARow = 0;
    static constexpr int maxLatePeriodsInARow = 32;

    /** Once this returns no listener runs, nor ever will. */
    void detach()
    {
        {
            const std::lock_guard<std::mutex> lock (notifying);
            detached = true;
        }
        while (processing.load() != 0)
            std::this_thread::yield();
    }

    static int process (jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<Native*> (arg);
        const ProcessCall call (*self);
        const auto rate = (double) jack_get_sample_rate (self->client);
        const auto now = jack_get_time();
        const bool afterStall =
            self->previousCall != 0 && rate > 0 && (double) (now - self->previousCall) > 1.5e6 * frames / rate;
        self->previousCall = now;
        // Never held for long, should a server keep calling late: what waits must go some time.
        const bool late = (afterStall || jack_frames_since_cycle_start (self->client) >= frames) &&
                          self->latePeriodsInARow < maxLatePeriodsInARow;
        self->latePeriodsInARow = late ? self->latePeriodsInARow + 1 : 0;
        Cycle cycle (frames, jack_last_frame_time (self->client), rate, late);
        if (! self->detached && self->listeners.realtime != nullptr)
            self->listeners.realtime->processCycle (cycle);
        return 0;
    }

    /** Counts a process call as under way before it looks at `detached`. */
    struct ProcessCall
    {
        explicit ProcessCall (Native& n)
            : native (n)
        {
            native.processing.fetch_add (1);
        }
        ~ProcessCall() { native.processing.fetch_sub (1); }
        ProcessCall (const ProcessCall&) = delete;
        ProcessCall& operator= (const ProcessCall&) = delete;
        Native& native;
    };

    static void portRegistration (jack_port_id_t, int, void* arg)
    {
        auto* self = static_cast<Native*> (arg);
        const std::lock_guard<std::mutex> lock (self->notifying);
        if (! self->detached && self->listeners.portsRegisteredOrGone)
            self->listeners.portsRegisteredOrGone();
    }

    static void shutdown (jack_status_t, const char*, void* arg)
    {
        auto* self = static_cast<Native*> (arg);
        self->serverGone = true;
        const std::lock_guard<std::mutex> lock (self->notifying);
        if (! self->detached && self->listeners.serverGone)
            self->listeners.serverGone();
    }
};

//==============================================================================
int JackClient::Cycle::Input::count() const noexcept
{
    return buffer != nullptr ? (int) jack_midi_get_event_count (buffer) : 0;
}

JackClient::Cycle::Event JackClient::Cycle::Input::event (int index) const noexcept
{
    jack_midi_event_t event {};
    if (buffer == nullptr || jack_midi_event_get (&event, buffer, (uint32_t) index) != 0)
        return {};
    return { event.buffer, event.size };
}

uint8_t* JackClient::Cycle::Output::reserve (size_t size, uint32_t offset) noexcept
{
    if (buffer == nullptr)
        return nullptr;
    auto* room = jack_midi_event_reserve (buffer, offset, size);
    if (room != nullptr)
        ++written;
    return room;
}

bool JackClient::Cycle::Output::write (const uint8_t* data, size_t size) noexcept
{
    auto* room = reserve (size);
    if (room == nullptr)
        return false;
    std::memcpy (room, data, size);
    return true;
}

JackClient::Cycle::Input JackClient::Cycle::input (Port* port) const noexcept
{
    Input in;
    in.buffer = jack_port_get_buffer (jackPort (port), frames);
    return in;
}

JackClient::Cycle::Output JackClient::Cycle::output (Port* port) const noexcept
{
    Output out;
    out.buffer = jack_port_get_buffer (jackPort (port), frames);
    if (out.buffer != nullptr)
        jack_midi_clear_buffer (out.buffer);
    return out;
}

uint64_t JackClient::Cycle::nowMicroseconds() noexcept
{
    return jack_get_time();
}

//==============================================================================
std::unique_ptr<JackClient> JackClient::open (const juce::String& name, bool exactName, Listeners listeners,
                                              juce::String& error)
{
    silenceLibraryMessages();

    auto options = (jack_options_t) (JackNoStartServer | (exactName ? JackUseExactName : 0));
    jack_status_t status {};
    jack_client_t* client = nullptr;
    // A server that is still seeing another client out can fail a new one: jackd2 with a
    // communication error (JackServerError, seen with 1.9.21 when a client closed just before),
    // PipeWire with a failed set-up (JackInitFailure, seen with 0.3.65 on a busy machine when a
    // program closed one client and opened the next at once). That is worth another try. No
    // server at all (JackServerFailed) is not.
    constexpr auto transient = JackServerError | JackInitFailure;
    for (int attempt = 0; attempt < 10 && client == nullptr; ++attempt)
    {
        if (attempt > 0)
        {
            if ((status & transient) == 0 || (status & JackServerFailed) != 0)
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (20 * attempt));
        }
        client = openWithRawMidi (name, options, status);
    }
    if (client == nullptr)
    {
        error = describeFailure (status, name, exactName);
        return nullptr;
    }
    if (exactName)
    {
        const auto given = nameOnServer (client);
        if (given.isNotEmpty() && given != name)
        {
            jack_client_close (client);
            error = takenNameText (name);
            return nullptr;
        }
    }

    auto state = std::make_unique<Native>();
    state->client = client;
    state->listeners = std::move (listeners);
    jack_set_process_callback (client, Native::process, state.get());
    jack_set_port_registration_callback (client, Native::portRegistration, state.get());
    jack_on_info_shutdown (client, Native::shutdown, state.get());
    return std::unique_ptr<JackClient> (new JackClient (std::move (state)));
}

JackClient::JackClient (std::unique_ptr<Native> state)
    : native (std::move (state))
{
}

JackClient::~JackClient()
{
    if (! native->serverGone)
    {
        // Its threads end inside the call: no callback of it runs afterwards.
        jack_client_close (native->client);
        return;
    }

    // JACK's library crashes when a client whose server has gone is closed (seen with 1.9.21),
    // so such a client is left as it is: a few hundred bytes, once per server that goes away.
    // Its library threads may live on and call back until the process ends, during exit too:
    // what they are handed is never freed, not even when the statics are destroyed.
    native->detach();
    static std::mutex mutex;
    static auto* abandoned = new std::vector<std::unique_ptr<Native>>();
    const std::lock_guard<std::mutex> lock (mutex);
    abandoned->push_back (std::move (native));
}

bool JackClient::activate()
{
    const std::lock_guard<std::mutex> lock (native->requests);
    return jack_activate (native->client) == 0;
}

juce::String JackClient::getName() const
{
    return juce::String::fromUTF8 (jack_get_client_name (native->client));
}

JackClient::Port* JackClient::registerPort (const juce::String& shortName, bool isInput)
{
    const std::lock_guard<std::mutex> lock (native->requests);
    auto* port = jack_port_register (native->client, shortName.toRawUTF8(), JACK_DEFAULT_MIDI_TYPE,
                                     isInput ? JackPortIsInput : JackPortIsOutput, 0);
    return reinterpret_cast<Port*> (port);
}

void JackClient::unregisterPort (Port* port)
{
    const std::lock_guard<std::mutex> lock (native->requests);
    if (port != nullptr)
        jack_port_unregister (native->client, jackPort (port));
}

juce::String JackClient::fullNameOf (const Port* port) const
{
    return port != nullptr ? juce::String::fromUTF8 (jack_port_name (jackPort (port))) : juce::String();
}

bool JackClient::connect (const juce::String& source, const juce::String& destination)
{
    const std::lock_guard<std::mutex> lock (native->requests);
    const int result = jack_connect (native->client, source.toRawUTF8(), destination.toRawUTF8());
    return result == 0 || result == EEXIST;
}

void JackClient::disconnectAll (Port* port)
{
    const std::lock_guard<std::mutex> lock (native->requests);
    if (port != nullptr)
        jack_port_disconnect (native->client, jackPort (port));
}

bool JackClient::isConnected (Port* port) const
{
    return port != nullptr && jack_port_connected (jackPort (port)) > 0;
}

juce::StringArray JackClient::otherClientsMidiPorts (bool outputs) const
{
    const std::lock_guard<std::mutex> lock (native->requests);
    juce::StringArray names;
    const char** ports =
        jack_get_ports (native->client, nullptr, JACK_DEFAULT_MIDI_TYPE, outputs ? JackPortIsOutput : JackPortIsInput);
    if (ports == nullptr)
        return names;

    for (int i = 0; ports[i] != nullptr; ++i)
    {
        auto* port = jack_port_by_name (native->client, ports[i]);
        if (port != nullptr && jack_port_is_mine (native->client, port))
            continue;
        names.add (juce::String::fromUTF8 (ports[i]));
    }
    jack_free (ports);
    return names;
}

uint32_t JackClient::framesNow() const noexcept
{
    return jack_frame_time (native->client);
}

size_t JackClient::midiBufferBytes() const
{
    return jack_port_type_get_buffer_size (native->client, JACK_DEFAULT_MIDI_TYPE);
}

double JackClient::periodMicroseconds() const
{
    const auto rate = jack_get_sample_rate (native->client);
    return rate > 0 ? 1.0e6 * jack_get_buffer_size (native->client) / rate : 0.0;
}

} // namespace ordo::midi
