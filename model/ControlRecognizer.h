#pragma once

#include "model/ParameterBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

/**
    Names the control whose mapping gives a message received from the keyboard, as a parameter
    block says (the block of the current map is what the keyboard was last sent):

    - the keys: every note-on and note-off on the keys' channel;
    - a pedal, wheel or knob half mapped to a controller or a note: that controller or note
      number on its channel (a note-type pedal sends a note-on when trodden and a note-off, or a
      note-on of velocity 0, when let go);
    - one mapped to a program change, pitch bend or channel pressure: every such message on its
      channel, whatever its value.

    Where two controls give the same message, a control mapped to exactly this controller or note
    number is named before one that takes a whole range (the keys take every note on their
    channel); among controls alike, the lower control id, in the order Keys, Sus, Expr, Pitch,
    Mod, Knob upper, Knob lower. So a pedal mapped to a note on the keys' channel is named for
    that note, and a second control mapped to the very message of a first one is never named.

    A value type: it keeps a copy of the block, so a recognizer made for one mapping goes on
    naming by that mapping while the maps change. It may be used on any thread.
*/
class ControlRecognizer
{
public:
    /** What controlIdOf gives for a message that no control's mapping gives. */
    static constexpr int noControl = 0;

    explicit ControlRecognizer (const ParameterBlock& block);

    /** The control id (1..7) whose mapping gives the message, or noControl. */
    int controlIdOf (const juce::uint8* data, int size) const noexcept;
    int controlIdOf (const juce::MidiMessage& message) const noexcept;

    /** The control's name, as the monitor shows it. */
    juce::String nameOf (const juce::MidiMessage& message) const;

    /** "Keys", "Sus", "Expr", "Pitch", "Mod", "Knob upper", "Knob lower" for ids 1..7; "other" for any other. */
    static juce::String controlName (int controlId);

private:
    struct Sends
    {
        int controlId = noControl;
        int status = 0;  // type in the high nibble, channel minus 1 in the low one
        int number = -1; // the controller or note number; -1 when every value is taken
    };

    std::array<Sends, 7> sends;
};
