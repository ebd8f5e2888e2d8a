#pragma once

#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/MonitorLines.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

/**
    The editor's MIDI monitor: listens on the keyboard's input port and lists what arrives,
    newest first, each message named after the control whose current mapping sends it. With
    "touch to select" on, a named control is handed to onControlTouched, so moving it on the
    keyboard selects it on the surface. It listens whether shown or not; hiding it only hides it.
*/
class MidiMonitorView : public juce::Component, private ordo::midi::MidiInputCallback, private juce::AsyncUpdater
{
public:
    /** Listens through these ports, and names what arrives by the link's current parameter block. */
    MidiMonitorView (ordo::midi::MidiPortLayer& ports, const Karvo& link);
    ~MidiMonitorView() override;

    /** Listens on this input port (empty: none), unless already listening on it. The owner passes empty while the port
     * is gone. */
    void listenTo (const juce::String& inputName);

    /** The input listened on; empty when none is open. */
    juce::String getInputName() const;

    /** Called on the message thread with the id of a control moved while "touch to select" is on. */
    std::function<void (int controlId)> onControlTouched;

    juce::ToggleButton& getTouchToSelect() noexcept { return touchToSelect; }
    const MonitorLines& getLines() const noexcept { return lines; }

    /** Takes in what arrived since the last call (the message thread does it by itself; tests call it). */
    void processPending();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void handleIncomingMidiMessage (const juce::String& portName, const juce::MidiMessage& message) override;
    void handleAsyncUpdate() override { processPending(); }

    ordo::midi::MidiPortLayer& ports;
    const Karvo& link;

    juce::Label caption, portLabel;
    juce::TextEditor list;
    juce::ToggleButton touchToSelect { "Touch to select" };
    juce::TextButton clearButton { "Clear" };
    MonitorLines lines;

    std::unique_ptr<ordo::midi::MidiInputPort> input;
    juce::String listenedName;

    juce::CriticalSection pendingLock;
    std::vector<juce::MidiMessage> pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMonitorView)
};
