/*
 * Pins the tables that turn MIDI values, control ids and mode names into labels, kinds and codes,
 * along with the fallbacks for unknown input. Expected values are written out, so reordering a
 * table fails here. The program and pitch labels are shared state that stays blank until
 * fillProgramAndPitchLabels runs.
 */
#include "model/ControlTables.h"
#include "model/LabelTables.h"
#include "modes/ControlMode.h"

#include <gtest/gtest.h>

TEST (Tables, ValueLabels)
{
    struct Case
    {
        int typeIndex, value;
        const char* label;
    };
    // In table 0, value 60 is C(4): 60 / 12 = 5, less 1 gives octave 4, and remainder 0 is C.
    // Naturals carry a leading space to match the width of sharps.
    const Case cases[] = {
        { 0, 0, " C(-1)" },
        { 0, 1, "C#(-1)" },
        { 0, 11, " B(-1)" },
        { 0, 60, " C(4)" },
        { 0, 61, "C#(4)" },
        { 0, 127, " G(9)" },
        { 1, 0, "Bank MSB*(GS)" },
        { 1, 3, "--" },
        { 1, 64, "Hold Pedal #1*(GM)" },
        { 1, 121, "Reset All Contorllers(GM)" },
        { 1, 127, "Poly Mode On" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (valueLabelTable (c.typeIndex)[c.value], c.label) << c.typeIndex << "/" << c.value;

    // A 7-bit MIDI value can index any of the four tables directly; a type index past them gives
    // an empty table.
    for (int typeIndex = 0; typeIndex < 4; ++typeIndex)
        EXPECT_EQ (valueLabelTable (typeIndex).size(), 128);
    EXPECT_TRUE (valueLabelTable (4).isEmpty());
}

TEST (Tables, ProgramAndPitchLabelsAreFilledAtStartUp)
{
    // Must come before the fill, which changes the shared tables in place.
    EXPECT_EQ (valueLabelTable (2)[5], "");
    fillProgramAndPitchLabels();
    for (int typeIndex : { 2, 3 })
        for (int v : { 0, 64, 127 })
            EXPECT_EQ (valueLabelTable (typeIndex)[v], "--");
}

TEST (Tables, ShortLabelTables)
{
    EXPECT_EQ (curveLabels().joinIntoString ("|"), "Curve 1|Curve 2|Curve 3|Curve 4|Curve 5|Curve 6|Curve 7");
    EXPECT_EQ (octaveLabels().joinIntoString ("|"), "-4|-3|-2|-1|0|+1|+2|+3|+4|+5|+6|+7|+8");
    EXPECT_EQ (transpositionLabels(), octaveLabels());
    EXPECT_EQ (sustainLabels().joinIntoString ("|"), "by treading|by loosening");
    EXPECT_EQ (messageTypeLabels().joinIntoString ("|"), "Note|CC|Program|Pitch Bend");
    EXPECT_EQ (modelNames()[2], "Tastrobox 5Vint");
    EXPECT_EQ (productCodeOfModel (4), 145);
}

TEST (Tables, ParseModeKey)
{
    // Surrounding white space is dropped, and text that is no key falls back to cubase, even the
    // display name "Pro Tools (HUI)".
    const std::pair<const char*, ControlMode> cases[] = {
        { "cubase", ControlMode::cubase },          { "", ControlMode::cubase },
        { "Pro Tools (HUI)", ControlMode::cubase }, { "Pro Tools", ControlMode::proTools },
        { " Reaper ", ControlMode::reaper },        { "Nuendo", ControlMode::nuendo },
        { "Bitwig", ControlMode::bitwig },          { "\tStudio One\n", ControlMode::studioOne },
    };
    for (const auto& [text, mode] : cases)
        EXPECT_EQ (parseModeKey (text), mode) << "\"" << text << "\"";

    for (int i = 0; i < numControlModes; ++i)
        EXPECT_EQ (parseModeKey (modeKey (modeFromIndex (i))), modeFromIndex (i));
    EXPECT_EQ (modeDisplayName (ControlMode::logic), "Logic Pro (MCP)");
    EXPECT_EQ (modeDisplayName (ControlMode::proTools), "Pro Tools (HUI)");
    EXPECT_EQ (modeFromIndex (11), ControlMode::cubase);
}

TEST (Tables, ControlKindsAndRecords)
{
    // The record counts from the first id of a kind: 5 - 2 = 3, 7 - 6 = 1. Kind none gives 0 as
    // well, so a record means nothing without its kind.
    const std::tuple<int, ControlKind, int> cases[] = {
        { 0, ControlKind::none, 0 },          { 1, ControlKind::piano, 0 },    { 2, ControlKind::pedalAndWheel, 0 },
        { 5, ControlKind::pedalAndWheel, 3 }, { 6, ControlKind::jogWheel, 0 }, { 7, ControlKind::jogWheel, 1 },
        { 8, ControlKind::none, 0 },          { 19, ControlKind::button, 0 },  { 21, ControlKind::fader, 0 },
    };
    for (const auto& [controlId, kind, record] : cases)
    {
        EXPECT_EQ (kindOf (controlId), kind) << controlId;
        EXPECT_EQ (recordIndexFor (controlId), record) << controlId;
    }

    EXPECT_EQ (kindText (ControlKind::pedalAndWheel), "pedal-and-wheel");
    EXPECT_EQ (kindFromText ("jog-wheel"), ControlKind::jogWheel);
    EXPECT_EQ (kindFromText ("Piano"), ControlKind::button);
}

TEST (Tables, MessageTypes)
{
    // Codes are the upper four bits of a MIDI status byte (14 for pitch bend, 0xE0); indexes run
    // from 0 to 3.
    EXPECT_EQ (typeIndexOfText ("pitch"), 3);
    EXPECT_EQ (typeCodeOfText ("pitch"), 14);
    EXPECT_EQ (typeIndexOfText ("Note"), 0); // only because anything unknown is a note
    EXPECT_EQ (typeIndexOfText ("CC"), 0);
    EXPECT_EQ (typeCodeOfText (""), 9);
    EXPECT_EQ (typeTextOfCode (11), "cc");
    EXPECT_EQ (typeTextOfCode (12), "program");
    EXPECT_EQ (typeTextOfCode (0), "");
    EXPECT_EQ (typeCodeOfIndex (2), 12);
}
