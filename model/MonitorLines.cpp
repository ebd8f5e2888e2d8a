/*
 * Formats incoming messages as text lines and keeps the newest at the front of a bounded deque.
 */
#include "model/MonitorLines.h"

MonitorLines::MonitorLines (int max)
    : maxLines ((size_t) juce::jmax (1, max))
{
}

juce::String MonitorLines::lineFor (const juce::MidiMessage& message, int controlId)
{
    // Only the bytes are put in upper case, not the name: a note-on ends its line with "90 3C 40".
    return ControlRecognizer::controlName (controlId).paddedRight (' ', 12) +
           juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase();
}

int MonitorLines::add (const juce::MidiMessage& message, const ControlRecognizer& recognizer)
{
    const auto id = recognizer.controlIdOf (message);
    lines.push_front (lineFor (message, id));
    while (lines.size() > maxLines)
        lines.pop_back();
    return id;
}

juce::String MonitorLines::toText() const
{
    juce::StringArray rows;
    for (const auto& line : lines)
        rows.add (line);
    return rows.joinIntoString ("\n");
}
