#pragma once

#include <juce_core/juce_core.h>

namespace ordo::midi
{

/** Bytes as two-digit upper-case hex separated by single spaces, e.g. "F0 1D 03". */
juce::String toHexText (const juce::uint8* data, int size);

/** One line of a capture file, without its line break: micros, out|in, port name, bytes, tab-separated. */
juce::String formatCaptureLine (juce::int64 microseconds, bool outgoing, const juce::String& portName,
                                const juce::uint8* data, int size);

} // namespace ordo::midi
