/*
 * Carries MIDI messages from the port's thread to the message thread and lists them as text. The
 * callback puts each message into a locked queue and asks for an update. That update empties the
 * queue, names the messages by the link's current parameter block, rewrites the list and reports
 * the touched control. Opening and closing the port happens apart from this, so messages queued
 * before a change of port are still listed after it.
 */
#include "editor/MidiMonitorView.h"

#include "model/ParameterBlock.h"

namespace
{
// A keyboard sends a burst when a wheel moves: more than this waiting at once is dropped
// rather than left to grow while the message thread is busy.
constexpr size_t maxPending = 1000;
} // namespace

MidiMonitorView::MidiMonitorView (ordo::midi::MidiPortLayer& portLayer, const Karvo& deviceLink)
    : ports (portLayer)
    , link (deviceLink)
{
    caption.setText ("MIDI Monitor", juce::dontSendNotification);
    caption.setFont (juce::Font (14.0f, juce::Font::bold));
    for (auto* label : { &caption, &portLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible (label);
    }
    portLabel.setFont (juce::Font (12.0f));

    list.setMultiLine (true, false);
    list.setReadOnly (true);
    list.setCaretVisible (false);
    list.setScrollbarsShown (true);
    list.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
    list.setWantsKeyboardFocus (false);
    addAndMakeVisible (list);

    touchToSelect.setTooltip ("Move a control on the keyboard to select it");
    touchToSelect.setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    touchToSelect.setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    touchToSelect.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::darkgrey);
    touchToSelect.setWantsKeyboardFocus (false);
    addAndMakeVisible (touchToSelect);

    clearButton.setWantsKeyboardFocus (false);
    clearButton.onClick = [this]
    {
        // The stored lines must go too: the next arrival rewrites the whole list from them.
        lines.clear();
        list.clear();
    };
    addAndMakeVisible (clearButton);

    listenTo ({});
}

MidiMonitorView::~MidiMonitorView()
{
    // The port's thread calls us until the port is gone; only then may the rest go.
    input = nullptr;
    // Comes after the port is closed, since a late callback could otherwise trigger a new update
    // on an object being destroyed.
    cancelPendingUpdate();
}

void MidiMonitorView::listenTo (const juce::String& inputName)
{
    // A name whose port failed to open does not count as listened on, so passing it again retries
    // the opening.
    if (inputName == listenedName && (input != nullptr || inputName.isEmpty()))
        return;

    input = nullptr;
    listenedName = inputName;
    if (inputName.isNotEmpty())
    {
        input = ports.openInput (inputName, *this);
        if (input != nullptr)
            input->start();
    }
    portLabel.setText (input != nullptr ? inputName : juce::String ("No keyboard input"), juce::dontSendNotification);
}

juce::String MidiMonitorView::getInputName() const
{
    return input != nullptr ? listenedName : juce::String();
}

void MidiMonitorView::handleIncomingMidiMessage (const juce::String&, const juce::MidiMessage& message)
{
    // Active sensing and clock say nothing about a control, and would flood the list.
    if (message.isActiveSense() || message.isMidiClock())
        return;
    {
        const juce::ScopedLock lock (pendingLock);
        // When full, the newest message is lost and the waiting ones stay. No trigger is needed
        // here, as each queued message asks for its own.
        if (pending.size() >= maxPending)
            return;
        pending.push_back (message);
    }
    // Triggers that come before the update has run merge into one, so a burst is handled as a
    // batch.
    triggerAsyncUpdate();
}

void MidiMonitorView::processPending()
{
    // Swapping keeps the lock short: the port's thread need not wait while the messages are named
    // and the list is redrawn.
    std::vector<juce::MidiMessage> arrived;
    {
        const juce::ScopedLock lock (pendingLock);
        arrived.swap (pending);
    }
    if (arrived.empty())
        return;

    // Named by the current map: what the panel shows is what the keyboard was, or will be, sent.
    const ControlRecognizer recognizer (link.getParameterBlock());
    // The last recognised control of the batch wins: ids 2, none, 5 give a single call with 5.
    int touched = ControlRecognizer::noControl;
    for (const auto& message : arrived)
        if (const auto id = lines.add (message, recognizer); id != ControlRecognizer::noControl)
            touched = id;

    list.setText (lines.toText(), false);
    list.moveCaretToTop (false);

    if (touched != ControlRecognizer::noControl && touchToSelect.getToggleState() && onControlTouched != nullptr)
        onControlTouched (touched);
}

void MidiMonitorView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xf2f4f4f4));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    g.setColour (juce::Colour (0xff999999));
    // Half a pixel inwards, so that the one-pixel outline lies fully inside the bounds.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 8.0f, 1.0f);
}

void MidiMonitorView::resized()
{
    auto area = getLocalBounds().reduced (8);
    auto top = area.removeFromTop (20);
    clearButton.setBounds (top.removeFromRight (50));
    caption.setBounds (top);
    portLabel.setBounds (area.removeFromTop (18));
    touchToSelect.setBounds (area.removeFromBottom (24));
    area.removeFromBottom (4);
    // The list gets what the fixed strips leave: a height of 200 gives 184 inside the margin, less
    // 20, 18, 24 and 4, so 118.
    list.setBounds (area);
}
