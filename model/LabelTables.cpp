/*
 * Builds the lists of texts the editor shows for values, each once on first use, and hands them
 * out by reference. A text's position is the value it names, except that the shift lists begin at
 * code 4 and the model list at product code 141. The four message-type tables sit in one static
 * array, which fillProgramAndPitchLabels later changes in place; the other lists stay constant.
 */
#include "model/LabelTables.h"

#include "model/ControlTables.h"

namespace
{
// The remainder by 12 picks the note name and the quotient less one the octave: 60 gives " C(4)",
// 0 gives " C(-1)" and 127 gives " G(9)". The leading space makes the naturals as long as the
// sharps.
juce::StringArray noteLabels()
{
    static constexpr const char* names[12] = { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };
    juce::StringArray labels;
    for (int v = 0; v < 128; ++v)
        labels.add (juce::String (names[v % 12]) + "(" + juce::String (v / 12 - 1) + ")");
    return labels;
}

juce::StringArray controllerLabels()
{
    static constexpr std::pair<int, const char*> names[] = {
        { 0, "Bank MSB*(GS)" },
        { 1, "Modulation(GM)" },
        { 2, "Breath" },
        { 4, "Foot Pedal" },
        { 5, "Portamento Time(GM)" },
        { 6, "Data Entry MSB(GM)" },
        { 7, "Volume*(GM)" },
        { 8, "Balance(GM)" },
        { 10, "Pan(GM)" },
        { 11, "Expression*(GM)" },
        { 16, "Gp Control #1" },
        { 17, "Gp Control #2" },
        { 18, "Gp Control #3" },
        { 19, "Gp Control #4" },
        { 20, "Gp Control #5" },
        { 21, "Gp Control #6" },
        { 22, "Gp Control #7" },
        { 23, "Gp Control #8" },
        { 38, "Data Entry LSB" },
        { 64, "Hold Pedal #1*(GM)" },
        { 65, "Portamento(Gs)" },
        { 66, "Sostenuto(Gs)" },
        { 67, "Soft Pedal(Gs)" },
        { 68, "Legato Pedal" },
        { 69, "Hold Pedal #2" },
        { 70, "Sound Variation" },
        { 71, "Sound Timbre" },
        { 72, "Sound Release Time" },
        { 73, "Sound Attack Time" },
        { 74, "Sound Brightness" },
        { 75, "Sound Control #6" },
        { 76, "Sound Control #7" },
        { 77, "Sound Control #8" },
        { 78, "Sound Control #9" },
        { 79, "Sound Control #10" },
        { 80, "GP Control #5" },
        { 81, "GP Control #6" },
        { 82, "GP Control #7" },
        { 83, "GP Control #8" },
        { 84, "Portamento Control(GS)" },
        { 91, "Reverb Level(GS)" },
        { 92, "Tremolo Depth" },
        { 93, "Chorus Level(GS)" },
        { 94, "Celeste Depth" },
        { 95, "Phaser Depth" },
        { 96, "Data Increment" },
        { 97, "Data Decrement" },
        { 98, "Non-RPN*Param LSB(GS)" },
        { 99, "Non-RPN*Param MSB(GS)" },
        { 100, "RPN*Parameter LSB(GM)" },
        { 101, "RPN*Parameter MSB(GM)" },
        { 120, "All Sound Off*(GS)" },
        { 121, "Reset All Contorllers(GM)" },
        { 122, "Local On/Off" },
        { 123, "All Notes Off*(GM)" },
        { 124, "Omni Mode Off" },
        { 125, "Omni Mode On" },
        { 126, "Mono Mode On" },
        { 127, "Poly Mode On" },
    };

    juce::StringArray labels;
    // All 128 places must exist before the names go in, because StringArray::set replaces an entry
    // only within the array and appends beyond its end. Numbers without a name, such as 3, keep
    // "--".
    for (int v = 0; v < 128; ++v)
        labels.add ("--");
    for (const auto& [number, name] : names)
        labels.set (number, name);
    return labels;
}

// Holds 128 empty entries rather than none, so that each value already has its place when "--" is
// set later.
juce::StringArray emptyLabels()
{
    juce::StringArray labels;
    for (int v = 0; v < 128; ++v)
        labels.add ({});
    return labels;
}

juce::StringArray* valueTables()
{
    // The order is the message-type index: note, cc, program, pitch. messageTypeLabels() uses the
    // same order, so the two must change together.
    static juce::StringArray tables[numMessageTypes] = { noteLabels(), controllerLabels(), emptyLabels(),
                                                         emptyLabels() };
    return tables;
}

juce::StringArray shiftLabels()
{
    // Code 4 is at index 0, so the index is the code minus 4: code 8 gives index 4, "0", and code
    // 16 gives index 12, "+8".
    return { "-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4", "+5", "+6", "+7", "+8" };
}
} // namespace

const juce::StringArray& valueLabelTable (int typeIndex)
{
    // An index out of range gets this lasting empty array, so the returned reference stays valid,
    // but callers must check its size before indexing.
    static const juce::StringArray none;
    return typeIndex >= 0 && typeIndex < numMessageTypes ? valueTables()[typeIndex] : none;
}

void fillProgramAndPitchLabels()
{
    // Entries are replaced, not added, so the tables keep 128 entries and references handed out
    // earlier show the new texts.
    for (int typeIndex : { 2, 3 })
        for (int v = 0; v < 128; ++v)
            valueTables()[typeIndex].set (v, "--");
}

const juce::StringArray& curveLabels()
{
    static const juce::StringArray labels {
        "Curve 1", "Curve 2", "Curve 3", "Curve 4", "Curve 5", "Curve 6", "Curve 7"
    };
    return labels;
}

const juce::StringArray& octaveLabels()
{
    static const juce::StringArray labels = shiftLabels();
    return labels;
}

const juce::StringArray& transpositionLabels()
{
    static const juce::StringArray labels = shiftLabels();
    return labels;
}

const juce::StringArray& sustainLabels()
{
    // The index is the map's sustain value, which ParameterBlock::applyMap turns into the two
    // polarity bytes.
    static const juce::StringArray labels { "by treading", "by loosening" };
    return labels;
}

const juce::StringArray& messageTypeLabels()
{
    static const juce::StringArray labels { "Note", "CC", "Program", "Pitch Bend" };
    return labels;
}

const juce::StringArray& modelNames()
{
    // The index plus 141 is the product code, so index 3 goes with 144. The order and length must
    // match productCodeOfModel and numModels.
    static const juce::StringArray labels { "Tastrobox 3Vint", "Tastrobox 4Vint", "Tastrobox 5Vint", "Tastrobox 6Vint",
                                            "Tastrobox 8Vint" };
    return labels;
}
