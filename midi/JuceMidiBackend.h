#pragma once

#include "midi/MidiPortLayer.h"

#include <mutex>

namespace ordo::midi
{

/**
    The system's MIDI ports through JUCE. Lists are read afresh on every call, never cached.

    This JUCE has no device-change notification, so a change of the port lists is found by
    reading them again on a watcher thread of the backend's own, once per poll interval, for as
    long as a port-list callback is set.
*/
class JuceMidiBackend : public MidiPortLayer
{
public:
    JuceMidiBackend();

    /** On Linux: fails, naming it, when the ALSA sequencer is absent or cannot be opened. */
    ~JuceMidiBackend() override;

    /** How often the watcher reads the port lists. */
    static constexpr int pollIntervalMs = 1000;

    /** On Linux: fails, naming it, when the ALSA sequencer is absent or cannot be opened. */
    juce::Result checkAvailable() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    /** Finds the port's current identifier by its name and opens it, in one step under the device lock. */
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& name) override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& name, MidiInputCallback& callback) override;

    /** Starts the watcher, or stops it for an empty function; once this returns the old callback no longer runs. */
    void setPortListChangedCallback (std::function<void()> callback) override;

    class ListWatcher;

private:
    std::mutex watcherMutex;
    std::unique_ptr<ListWatcher> watcher;
};

} // namespace ordo::midi
