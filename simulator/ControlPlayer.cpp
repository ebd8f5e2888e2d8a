/*
 * Works out the MIDI messages a control sends, using nothing but the settings bytes, the key range
 * and the position passed in. The keys take a path of their own, with a note-on and a note-off;
 * every other control looks up its record and lets the status byte in it choose the form of the
 * message. Whatever cannot be sent comes back as a problem text with no messages.
 */
#include "simulator/ControlPlayer.h"

#include "upgrader/core/ControllerFamily.h"

namespace ordo::simulator
{

namespace
{
    // Where each control's record starts in the settings, by control id (keys at 0).
    constexpr size_t recordStart[] = { 0, 0, 5, 11, 17, 22, 27, 32 };

    // By model index: 25, 37, 49, 61 and 88 keys, from C3, C3, C2, C2 and A0.
    constexpr ControlPlayer::Keys modelKeys[] = { { 25, 48 }, { 37, 48 }, { 49, 36 }, { 61, 36 }, { 88, 21 } };

    PlayedControl refuse (const juce::String& text)
    {
        return { {}, text };
    }

    juce::String hexByte (int byte)
    {
        return "0x" + juce::String::toHexString (byte).paddedLeft ('0', 2).toUpperCase();
    }
} // namespace

const ControlPlayer::Settings& ControlPlayer::factorySettings()
{
    static const Settings settings { 0x90, 0x08, 0x08, 0x00, 0xF0,       // keys
                                     0x0B, 0xB0, 0x40, 0x00, 0x7F, 0xF0, // sustain pedal, controller 64
                                     0x0B, 0xB0, 0x0B, 0x00, 0x7F, 0xF0, // expression pedal, controller 11
                                     0x0E, 0xE0, 0x01, 0x00, 0x00,       // pitch wheel
                                     0x0B, 0xB0, 0x01, 0x00, 0x00,       // modulation wheel, controller 1
                                     0x0B, 0xB0, 0x07, 0x40, 0x00,       // knob, upper half, controller 7
                                     0x0B, 0xB0, 0x0A, 0x40, 0x00 };     // knob, lower half, controller 10
    return settings;
}

ControlPlayer::Keys ControlPlayer::keysOf (int productCode)
{
    const int model = orlo::modelIndexOf (productCode);
    return model >= 0 ? modelKeys[model] : Keys {};
}

PlayedControl ControlPlayer::play (const Settings& settings, Keys keys, int controlId, int position)
{
    if (controlId == 1)
    {
        if (! juce::isPositiveAndBelow (position, keys.count))
            return refuse ("the keys are numbered 0 to " + juce::String (keys.count - 1));

        const int channel = (settings[0] & 0x0F) + 1;
        // On 49 keys from note 36, key 3 with octave code 9 and transposition code 6 gives 36 + 3
        // + 12 - 2 = 49.
        const int note = keys.lowestNote + position + 12 * (settings[1] - 8) + (settings[2] - 8);
        if (! juce::isPositiveAndBelow (note, 128))
            return refuse ("key " + juce::String (position) +
                           ", moved by the octave and transposition, lies outside the MIDI notes");
        return { { juce::MidiMessage::noteOn (channel, note, (juce::uint8) keyVelocity),
                   juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0) },
                 {} };
    }

    if (controlId < 2 || controlId > 7)
        return refuse ("no control has the id " + juce::String (controlId) + " (the ids are 1 to 7)");
    if (! juce::isPositiveAndNotGreaterThan (position, 127))
        return refuse ("a position is 0 to 127");

    const auto* record = settings.data() + recordStart[controlId];
    int data = position;
    if (controlId == 2 || controlId == 3)
    {
        const int up = record[3] & 0x7F;
        const int down = record[4] & 0x7F;
        // Up may be larger than down, which reverses the pedal. With up 20 and down 100, position
        // 64 gives 20 + round(40.3) = 60; with up 127 and down 0, position 32 gives 95.
        data = up + juce::roundToInt ((down - up) * position / 127.0);
    }

    // Data bytes are seven bits: a stored 0xC8 goes out as 0x48.
    const int status = record[1];
    const int number = record[2] & 0x7F;
    switch (status >> 4)
    {
        case 0x8:
        case 0x9:
        case 0xA:
        case 0xB:
            return { { juce::MidiMessage (status, number, data) }, {} };
        case 0xC:
        case 0xD:
            // These messages have a single data byte, so the record's number is not sent.
            return { { juce::MidiMessage (status, data) }, {} };
        case 0xE:
            // The low seven bits of the bend stay 0, so position 64 gives 64 * 128 = 8192, the
            // centre.
            return { { juce::MidiMessage (status, 0, data) }, {} };
        default:
            // This catches a status byte below 0x80, which is no status at all, and the system
            // range from 0xF0, which has no channel.
            return refuse ("control " + juce::String (controlId) + " sends nothing: its status byte is " +
                           hexByte (status));
    }
}

} // namespace ordo::simulator
