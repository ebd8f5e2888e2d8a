#pragma once

#include <juce_core/juce_core.h>

constexpr int numControls = 7;

/** What kind of control a control number names. `none` for numbers no control has. */
enum class ControlKind : int
{
    none = -1,
    piano = 0,
    pedalAndWheel = 1,
    button = 2,
    jogWheel = 3,
    fader = 4
};

ControlKind kindOf (int controlId) noexcept;

/** Index of the control's record inside its record group of the parameter block (0 for unknown ids). */
int recordIndexFor (int controlId) noexcept;

/** "piano", "pedal-and-wheel", "button", "jog-wheel", "fader"; empty for `none`. */
juce::String kindText (ControlKind kind);

/** Exact match of the kind texts; any other text is a button. */
ControlKind kindFromText (const juce::String& text);

/** Message-type codes are the MIDI status nibbles. */
namespace MessageType
{
constexpr int note = 9;
constexpr int cc = 11;
constexpr int program = 12;
constexpr int pitch = 14;
} // namespace MessageType

constexpr int numMessageTypes = 4;

/** "note", "cc", "program", "pitch" for indices 0..3; empty otherwise. */
juce::String typeTextOfIndex (int index);

/** Exact match of the type texts; anything else (empty or missing too) is index 0, "note". */
int typeIndexOfText (const juce::String& text);

/** 9, 11, 12, 14 for indices 0..3; note (9) otherwise. */
int typeCodeOfIndex (int index) noexcept;

/** Index of a code in (9, 11, 12, 14), or -1. */
int typeIndexOfCode (int code) noexcept;

/** The type text of a code; empty for a code outside the table. */
juce::String typeTextOfCode (int code);

/** Code of a type text; unknown texts read as note (9). */
int typeCodeOfText (const juce::String& text);
