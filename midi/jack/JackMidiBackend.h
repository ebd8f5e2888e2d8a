#pragma once

#include "midi/MidiPortLayer.h"

#include <mutex>

namespace ordo::midi
{

class JackSession;

/**
    The MIDI ports of a JACK server (or of PipeWire, which serves the same client API). The
    lists hold the other clients' MIDI ports by their full names, "client:port": the inputs are
    their outputs and the outputs their inputs; this program's own ports are never listed.
    Opening a port registers one of our own and connects it; closing disconnects and
    unregisters it. The server is joined when first needed and joined again after it went
    away and came back; none is ever started.
*/
class JackMidiBackend : public MidiPortLayer
{
public:
    static constexpr const char* defaultClientName = "Vint Ordo";

    explicit JackMidiBackend (juce::String clientName = defaultClientName);
    ~JackMidiBackend() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    /** Connects a port of our own to the named port, which must be another client's: ours are never listed. */
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& destination) override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& source, MidiInputCallback& callback) override;
    juce::Result checkAvailable() override;
    void setPortListChangedCallback (std::function<void()> callback) override;
    juce::String getOutputNameFor (const juce::String& inputName) override;

    /** The calls for "port list changed", shared with every session, which may outlive the backend. */
    class Notifier;

private:
    std::shared_ptr<JackSession> currentSession();

    const juce::String clientName;
    std::mutex mutex;
    std::shared_ptr<JackSession> session;
    juce::String lastError;
    std::shared_ptr<Notifier> notifier;
};

/**
    Among the input ports of the client that owns `inputName`, the one that belongs with it:
    the only one, or the one whose name differs only in the direction word ("out" for "in",
    "capture" for "playback", "output" for "input"). Empty when there is none.
*/
juce::String findJackPartnerPort (const juce::String& inputName, const juce::StringArray& outputNames);

} // namespace ordo::midi
