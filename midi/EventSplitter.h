#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ordo::midi
{

/**
    Cuts the bytes a MIDI server delivered as one event into whole messages and calls
    `message` for each, in order. An event is normally one message, but running status and
    several messages in one event are accepted, and real-time bytes may stand anywhere between
    them. Bytes that make no whole message (data without a status, a message cut short, a
    system-exclusive message without its end) are skipped: a peer's garbage never becomes a
    message of the wrong length.
*/
void forEachMidiMessage (const uint8_t* data, size_t size,
                         const std::function<void (const uint8_t* message, size_t size)>& message);

/** The length of a message that starts with this status byte, 0 for system exclusive (open-ended). */
size_t midiMessageLength (uint8_t status) noexcept;

} // namespace ordo::midi
