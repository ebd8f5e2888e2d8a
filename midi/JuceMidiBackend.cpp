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

    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;
        for (const auto& device : devices)
            names.add (device.name);
        return names;
    }

    class JuceOutput : public MidiOutputPort
    {
    public:
        JuceOutput (std::unique_ptr<juce::MidiOutput> device, juce::String portName)
            : output (std::move (device))
            , name (std::move (portName))
        {
        }

        juce::String getName() const override { return name; }
        void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }
        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            output->sendBlockOfMessagesNow (buffer);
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
            input.reset();
        }

        bool open (const juce::String& identifier)
        {
            input = juce::MidiInput::openDevice (identifier, this);
            return input != nullptr;
        }

        juce::String getName() const override { return name; }
        void start() override { input->start(); }
        void stop() override { input->stop(); }

    private:
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            destination.handleIncomingMidiMessage (name, message);
        }

        juce::String name;
        ordo::midi::MidiInputCallback& destination;
        std::unique_ptr<juce::MidiInput> input;
    };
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

juce::StringArray JuceMidiBackend::getInputNames()
{
    return namesOf (juce::MidiInput::getAvailableDevices());
}

juce::StringArray JuceMidiBackend::getOutputNames()
{
    return namesOf (juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<MidiOutputPort> JuceMidiBackend::openOutput (int index)
{
    auto devices = juce::MidiOutput::getAvailableDevices();
    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    auto device = juce::MidiOutput::openDevice (devices[index].identifier);
    if (device == nullptr)
        return nullptr;
    return std::make_unique<JuceOutput> (std::move (device), devices[index].name);
}

std::unique_ptr<MidiInputPort> JuceMidiBackend::openInput (int index, MidiInputCallback& callback)
{
    auto devices = juce::MidiInput::getAvailableDevices();
    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    auto port = std::make_unique<JuceInput> (devices[index].name, callback);
    if (! port->open (devices[index].identifier))
        return nullptr;
    return port;
}

} // namespace ordo::midi
