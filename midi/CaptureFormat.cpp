#include "midi/CaptureFormat.h"

namespace ordo::midi
{

juce::String toHexText (const juce::uint8* data, int size)
{
    juce::String text;
    text.preallocateBytes ((size_t) juce::jmax (0, size) * 3);
    for (int i = 0; i < size; ++i)
    {
        if (i > 0)
            text << ' ';
        text << juce::String::toHexString ((int) data[i]).paddedLeft ('0', 2).toUpperCase();
    }
    return text;
}

juce::String formatCaptureLine (juce::int64 microseconds, bool outgoing, const juce::String& portName,
                                const juce::uint8* data, int size)
{
    // A tab or line break inside a port name would break the one-line, four-field format.
    auto safeName = portName.replaceCharacters ("\t\r\n", "   ");
    return juce::String (microseconds) + "\t" + (outgoing ? "out" : "in") + "\t" + safeName + "\t" +
           toHexText (data, size);
}

} // namespace ordo::midi
