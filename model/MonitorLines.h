#pragma once

#include "model/ControlRecognizer.h"

#include <deque>

/**
    What the editor's MIDI monitor lists: one line per message from the keyboard, newest first,
    at most a fixed number of lines (the oldest go). A line gives the control whose mapping in
    the current block sends the message, or "other", and the message's bytes.
*/
class MonitorLines
{
public:
    explicit MonitorLines (int maxLines = 200);

    /** Adds the line for a message and gives the id of the control named (ControlRecognizer::noControl: other). */
    int add (const juce::MidiMessage& message, const ControlRecognizer& recognizer);

    void clear() { lines.clear(); }

    /** Newest first. */
    const std::deque<juce::String>& getLines() const noexcept { return lines; }

    /** Every line, newest first, one to a row of text. */
    juce::String toText() const;

    /** A message's line: the control's name, padded to a column, then the bytes in hex. */
    static juce::String lineFor (const juce::MidiMessage& message, int controlId);

private:
    std::deque<juce::String> lines;
    size_t maxLines;
};
