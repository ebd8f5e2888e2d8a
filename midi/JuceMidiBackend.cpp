#include "midi/JuceMidiBackend.h"

#include <juce_audio_devices/juce_audio_devices.h>

#if JUCE_LINUX
#include <alsa/asoundlib.h>
#include <cerrno>
#include <mutex>
#endif

namespace ordo::midi
{

namespace
{
#if JUCE_LINUX
    // ALSA reports every failure on standard error itself ("ALSA lib seq_hw.c ... failed"); the
    // program says what is missing in its own words instead (checkAvailable).
    void ignoreAlsaLibraryMessage (const char*, int, const char*, int, const char*, ...) {}

    void silenceAlsaLibraryMessages()
    {
        static std::once_flag once;
        std::call_once (once, [] { snd_lib_error_set_handler (&ignoreAlsaLibraryMessage); });
    }

    const char* const sequencerDevice = "/dev/snd/seq";
#endif

    /**
        JUCE's Linux MIDI code keeps one sequencer client in a plain static and makes or drops it
        on every listing, opening and closing. The watcher thread lists too, so every call into
        JUCE's device functions goes through this one lock.
    */
    std::mutex& juceDeviceLock()
    {
        static std::mutex lock;
        return lock;
    }

    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;
        for (const auto& device : devices)
            names.add (device.name);
        return names;
    }

    /**
        The identifier the system gives the first port of this name now; empty when there is none.
        Called under the device lock, together with the opening, so that the two see one list.
    */
    juce::String identifierOf (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name)
    {
        for (const auto& device : devices)
            if (device.name == name)
                return device.identifier;
        return {};
    }

    juce::Array<juce::MidiDeviceInfo> availableInputs()
    {
        const std::lock_guard<std::mutex> lock (juceDeviceLock());
        return juce::MidiInput::getAvailableDevices();
    }

    juce::Array<juce::MidiDeviceInfo> availableOutputs()
    {
        const std::lock_guard<std::mutex> lock (juceDeviceLock());
        return juce::MidiOutput::getAvailableDevices();
    }

    class JuceOutput : public MidiOutputPort
    {
    public:
        JuceOutput (std::unique_ptr<juce::MidiOutput> device, juce::String portName)
            : output (std::move (device))
            , name (std::move (portName))
        {
        }

        ~JuceOutput() override
        {
            const std::lock_guard<std::mutex> lock (juceDeviceLock());
            output.reset();
        }

        juce::String getName() const override { return name; }
        // JUCE's outputs keep to themselves whether the system took a message.
        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            output->sendMessageNow (message);
            return true;
        }

        bool sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            output->sendBlockOfMessagesNow (buffer);
            return true;
        }

    private:
        std::unique_ptr<juce::MidiOutput> output;
        juce::String name;
    };

    class JuceInput : public MidiInputPort, private juce::MidiInputCallback
    {
    public:
        JuceInput (juce::String portName, ordo::midi::MidiInputCallback& target)
            : name (std::move (portName))
            , destination (target)
        {
        }

        ~JuceInput() override
        {
            // Stops JUCE's MIDI thread from calling us before the members go.
            const std::lock_guard<std::mutex> lock (juceDeviceLock());
            input.reset();
        }

        bool open()
        {
            const std::lock_guard<std::mutex> lock (juceDeviceLock());
            const auto identifier = identifierOf (juce::MidiInput::getAvailableDevices(), name);
            if (identifier.isEmpty())
                return false;
            input = juce::MidiInput::openDevice (identifier, this);
            // A port that went away between the listing and the opening may have left its
            // identifier to another one: only the port of this name counts.
            if (input != nullptr && input->getName() != name)
                input.reset();
            return input != nullptr;
        }

        juce::String getName() const override { return name; }
        void start() override
        {
            const std::lock_guard<std::mutex> lock (juceDeviceLock());
            input->start();
        }

        void stop() override
        {
            const std::lock_guard<std::mutex> lock (juceDeviceLock());
            input->stop();
        }

    private:
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            destination.handleIncomingMidiMessage (name, message);
        }

        juce::String name;
        ordo::midi::MidiInputCallback& destination;
        std::unique_ptr<juce::MidiInput> input;
    };

    /** Names and identifiers of both lists: a keyboard plugged out and in again gets new identifiers. */
    juce::StringArray listSnapshot()
    {
        juce::StringArray snapshot;
        for (const auto& device : availableInputs())
            snapshot.add ("in\t" + device.name + "\t" + device.identifier);
        for (const auto& device : availableOutputs())
            snapshot.add ("out\t" + device.name + "\t" + device.identifier);
        return snapshot;
    }
} // namespace

JuceMidiBackend::JuceMidiBackend()
{
#if JUCE_LINUX
    // Before JUCE first reaches ALSA, which happens only through this backend.
    silenceAlsaLibraryMessages();
#endif
}

juce::Result JuceMidiBackend::checkAvailable()
{
#if JUCE_LINUX
    snd_seq_t* sequencer = nullptr;
    const int error = snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0);
    if (error == 0)
    {
        snd_seq_close (sequencer);
        return juce::Result::ok();
    }
    if (error == -ENOENT)
        return juce::Result::fail (juce::String ("the ALSA sequencer ") + sequencerDevice + " is missing");
    return juce::Result::fail (juce::String ("the ALSA sequencer ") + sequencerDevice +
                               " cannot be opened: " + snd_strerror (error));
#else
    return juce::Result::ok();
#endif
}

/** Reads the port lists once per interval and calls the callback when they differ from the last reading. */
class JuceMidiBackend::ListWatcher : private juce::Thread
{
public:
    explicit ListWatcher (std::function<void()> callbackToUse)
        : juce::Thread ("MIDI port list watcher")
        , callback (std::move (callbackToUse))
        , lastSnapshot (listSnapshot())
    {
        startThread();
    }

    ~ListWatcher() override
    {
        signalThreadShouldExit();
        notify();
        stopThread (-1);
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            wait (pollIntervalMs);
            if (threadShouldExit())
                return;

            auto snapshot = listSnapshot();
            if (snapshot == lastSnapshot)
                continue;
            lastSnapshot = std::move (snapshot);
            callback();
        }
    }

    const std::function<void()> callback;
    juce::StringArray lastSnapshot;
};

JuceMidiBackend::~JuceMidiBackend()
{
    setPortListChangedCallback ({});
}

void JuceMidiBackend::setPortListChangedCallback (std::function<void()> callback)
{
    const std::lock_guard<std::mutex> lock (watcherMutex);
    // The old watcher's thread has ended before a new one starts: never two callers at once.
    watcher.reset();
    if (callback)
        watcher = std::make_unique<ListWatcher> (std::move (callback));
}

juce::StringArray JuceMidiBackend::getInputNames()
{
    return namesOf (availableInputs());
}

juce::StringArray JuceMidiBackend::getOutputNames()
{
    return namesOf (availableOutputs());
}

std::unique_ptr<MidiOutputPort> JuceMidiBackend::openOutput (const juce::String& name)
{
    std::unique_ptr<juce::MidiOutput> device;
    {
        const std::lock_guard<std::mutex> lock (juceDeviceLock());
        const auto identifier = identifierOf (juce::MidiOutput::getAvailableDevices(), name);
        if (identifier.isEmpty())
            return nullptr;
        device = juce::MidiOutput::openDevice (identifier);
        // As for inputs: an identifier handed on to another port opens that port, which is not the one named.
        if (device != nullptr && device->getName() != name)
            device.reset();
    }
    if (device == nullptr)
        return nullptr;
    return std::make_unique<JuceOutput> (std::move (device), name);
}

std::unique_ptr<MidiInputPort> JuceMidiBackend::openInput (const juce::String& name, MidiInputCallback& callback)
{
    auto port = std::make_unique<JuceInput> (name, callback);
    if (! port->open())
        return nullptr;
    return port;
}

} // namespace ordo::midi
