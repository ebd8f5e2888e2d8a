/*
 * Puts a recording wrapper around each port that the inner layer opens, so that MIDI traffic is
 * written to a capture file on its way through. Outgoing messages are recorded and then handed to
 * the inner port; incoming ones are recorded and then handed to the caller's callback. The layer
 * and its ports share one recorder, which a mutex guards because sending and receiving may happen
 * on different threads. An input port must stop calling its callback wrapper before that wrapper
 * is destroyed, which decides how input ports are built and torn down.
 */
#include "midi/CapturingPortLayer.h"

#include "midi/CaptureFormat.h"

#include <cstdio>

namespace ordo::midi
{

// Owns the capture stream, which closes when the last holder lets go. The file is opened for
// appending, so earlier captures stay, but times start again from zero with each recorder. If it
// cannot be opened, the stream is null and messages pass through unrecorded.
class CapturingPortLayer::Recorder
{
public:
    explicit Recorder (const juce::File& file)
        : startTicks (juce::Time::getHighResolutionTicks())
        , stream (std::fopen (file.getFullPathName().toRawUTF8(), "ab"))
    {
    }

    // A plain C stream: the recorder may live until static destruction, after JUCE's leak checks.
    ~Recorder()
    {
        if (stream != nullptr)
            std::fclose (stream);
    }

    void record (bool outgoing, const juce::String& portName, const juce::MidiMessage& message)
    {
        // Taken before the lock, so waiting for another thread does not add to the time; lines
        // from two threads may therefore stand slightly out of time order. The cast drops the
        // fraction: 0.0025 seconds becomes 2500.
        auto micros = (juce::int64) (
            juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks) * 1.0e6);
        auto line = formatCaptureLine (micros, outgoing, portName, message.getRawData(), message.getRawDataSize());

        line << "\n";
        // Held over both the write and the flush, so lines from different threads cannot mix.
        const std::lock_guard<std::mutex> lock (mutex);
        if (stream == nullptr)
            return;
        std::fputs (line.toRawUTF8(), stream);
        std::fflush (stream);
    }

private:
    const juce::int64 startTicks;
    std::mutex mutex;
    std::FILE* stream;
};

namespace
{
    class CapturingOutput : public MidiOutputPort
    {
    public:
        CapturingOutput (std::unique_ptr<MidiOutputPort> innerPort, std::shared_ptr<CapturingPortLayer::Recorder> rec)
            : inner (std::move (innerPort))
            , recorder (std::move (rec))
        {
        }

        juce::String getName() const override { return inner->getName(); }

        // Recorded as the program sent it, before the answer it may bring can be recorded.
        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            recorder->record (true, inner->getName(), message);
            // The result goes back to the caller and is not captured: a line shows that a send was
            // tried, not that it succeeded.
            return inner->sendMessageNow (message);
        }

        bool sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            // Each message gets a line of its own before the block goes out. The times are those
            // of recording, not the positions within the buffer.
            for (const auto metadata : buffer)
                recorder->record (true, inner->getName(), metadata.getMessage());
            return inner->sendBlockOfMessagesNow (buffer);
        }

        bool finishSending() override { return inner->finishSending(); }

    private:
        std::unique_ptr<MidiOutputPort> inner;
        std::shared_ptr<CapturingPortLayer::Recorder> recorder;
    };

    // Holds the caller's callback by reference without owning it, so that callback must outlive
    // the input port.
    class CapturingCallback : public MidiInputCallback
    {
    public:
        CapturingCallback (MidiInputCallback& target, std::shared_ptr<CapturingPortLayer::Recorder> rec)
            : destination (target)
            , recorder (std::move (rec))
        {
        }

        void handleIncomingMidiMessage (const juce::String& portName, const juce::MidiMessage& message) override
        {
            // Recorded first, so that anything the destination sends in answer from within its
            // handler comes later in the file.
            recorder->record (false, portName, message);
            destination.handleIncomingMidiMessage (portName, message);
        }

    private:
        MidiInputCallback& destination;
        std::shared_ptr<CapturingPortLayer::Recorder> recorder;
    };

    class CapturingInput : public MidiInputPort
    {
    public:
        explicit CapturingInput (std::unique_ptr<CapturingCallback> cb)
            : callback (std::move (cb))
        {
        }

        ~CapturingInput() override
        {
            // The inner port must stop calling the wrapper before the wrapper goes away.
            inner.reset();
        }

        // Attaching is a separate step because the inner port needs the callback wrapper at the
        // moment it is opened. Until this has supplied a port, getName, start and stop must not be
        // called.
        void attach (std::unique_ptr<MidiInputPort> innerPort) { inner = std::move (innerPort); }
        bool isAttached() const { return inner != nullptr; }
        CapturingCallback& getCallback() { return *callback; }

        juce::String getName() const override { return inner->getName(); }
        void start() override { inner->start(); }
        void stop() override { inner->stop(); }

    private:
        std::unique_ptr<CapturingCallback> callback;
        std::unique_ptr<MidiInputPort> inner;
    };
} // namespace

CapturingPortLayer::CapturingPortLayer (std::unique_ptr<MidiPortLayer> innerLayer, const juce::File& captureFile)
    : inner (std::move (innerLayer))
    , recorder (std::make_shared<Recorder> (captureFile))
{
}

// This gives up only the layer's share of the recorder; ports still open keep the file open and go
// on recording.
CapturingPortLayer::~CapturingPortLayer() = default;

juce::StringArray CapturingPortLayer::getInputNames()
{
    return inner->getInputNames();
}

juce::StringArray CapturingPortLayer::getOutputNames()
{
    return inner->getOutputNames();
}

std::unique_ptr<MidiOutputPort> CapturingPortLayer::openOutput (const juce::String& name)
{
    auto port = inner->openOutput (name);
    // A failed open is passed on as null, since a wrapper around nothing would crash on first use.
    if (port == nullptr)
        return nullptr;
    return std::make_unique<CapturingOutput> (std::move (port), recorder);
}

std::unique_ptr<MidiInputPort> CapturingPortLayer::openInput (const juce::String& name, MidiInputCallback& callback)
{
    // The wrapper comes first, so even a message arriving while the port is being opened is
    // recorded. If the open fails, the wrapper is discarded and the caller gets null.
    auto wrapper = std::make_unique<CapturingInput> (std::make_unique<CapturingCallback> (callback, recorder));
    wrapper->attach (inner->openInput (name, wrapper->getCallback()));
    if (! wrapper->isAttached())
        return nullptr;
    return wrapper;
}

} // namespace ordo::midi
