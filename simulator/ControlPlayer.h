#pragma once

#include "simulator/TransmissionDecoder.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace ordo::simulator
{

/** What moving one control sends, or why it sends nothing. */
struct PlayedControl
{
    std::vector<juce::MidiMessage> messages;
    juce::String problem; // empty when the control played

    bool played() const { return problem.isEmpty(); }
};

/**
    The keyboard's controls as its firmware plays them: what a control sends at a position, read
    from the settings bytes the keyboard holds (the 37 data bytes of the last mapping it took, in
    wire order). Kept apart from the editor's own reading of those bytes, so that tests across
    the two catch a disagreement.

    Positions, per control id:
    - 1, the keys: a key number from 0 (the lowest key); the key sends a note-on of velocity 100
      and then a note-off, on the keys' channel, its note moved by the octave and transposition
      codes (8 is no shift);
    - 2 and 3, the pedals: 0 up to 127 trodden down; the pedal's two polarity bytes are the data
      bytes it sends fully up and fully down, with the positions between spread across them;
    - 4 to 7, the wheels and the knob halves: the data byte itself.
    The control then sends its record's message type on its channel: a controller `Bn number
    data`, a note `9n number data` (data 0 lets the note go), poly pressure `An number data`, a
    program change `Cn data`, channel pressure `Dn data`, or pitch bend `En 00 data` (the data
    as the top seven bits of the bend).
*/
class ControlPlayer
{
public:
    using Settings = std::array<juce::uint8, MappingTransmission::dataSize>;

    /** How many keys a model has and the note its lowest key plays unshifted. */
    struct Keys
    {
        int count = 49;
        int lowestNote = 36;
    };

    static constexpr int keyVelocity = 100;

    /** The bytes a keyboard holds until its first mapping arrives. */
    static const Settings& factorySettings();

    /** The keys of a Tastrobox Vint model by its product code; a code of no model gets the 49 keys. */
    static Keys keysOf (int productCode);

    static PlayedControl play (const Settings& settings, Keys keys, int controlId, int position);
};

} // namespace ordo::simulator
