/*
 * Fixed tables that translate between control ids, record positions, message types and the texts
 * for them. Message types are looked up through an index from 0 to 3 that texts and codes share,
 * so a text becomes a code, or a code a text, by way of that index. Lookups that find nothing
 * return a fallback and report no error.
 */
#include "model/ControlTables.h"

ControlKind kindOf (int controlId) noexcept
{
    switch (controlId)
    {
        case 1:
            return ControlKind::piano;
        case 2:
        case 3:
        case 4:
        case 5:
            return ControlKind::pedalAndWheel;
        case 6:
        case 7:
            return ControlKind::jogWheel;
        case 19:
        case 20:
            return ControlKind::button;
        case 21:
            return ControlKind::fader;
        default:
            return ControlKind::none;
    }
}

int recordIndexFor (int controlId) noexcept
{
    // Counting restarts in each record group: ids 2 to 5 give 0 to 3, then ids 6 and 7 give 0 and
    // 1. Ids 2 and 6 therefore share index 0, and only kindOf tells which group is meant.
    static constexpr int indices[] = { 0, 0, 1, 2, 3, 0, 1 };
    return controlId >= 1 && controlId <= numControls ? indices[controlId - 1] : 0;
}

juce::String kindText (ControlKind kind)
{
    switch (kind)
    {
        case ControlKind::piano:
            return "piano";
        case ControlKind::pedalAndWheel:
            return "pedal-and-wheel";
        case ControlKind::button:
            return "button";
        case ControlKind::jogWheel:
            return "jog-wheel";
        case ControlKind::fader:
            return "fader";
        case ControlKind::none:
            break;
    }
    return {};
}

ControlKind kindFromText (const juce::String& text)
{
    // `none` is left out because its text is empty: an empty text would otherwise match it instead
    // of reading as a button.
    static constexpr ControlKind searchOrder[] = { ControlKind::button, ControlKind::pedalAndWheel,
                                                   ControlKind::jogWheel, ControlKind::fader, ControlKind::piano };
    for (auto kind : searchOrder)
        if (text == kindText (kind))
            return kind;
    return ControlKind::button;
}

namespace
{
// Both arrays must keep the same order, as one index reads either of them.
constexpr const char* typeTexts[numMessageTypes] = { "note", "cc", "program", "pitch" };
constexpr int typeCodes[numMessageTypes] = { MessageType::note, MessageType::cc, MessageType::program,
                                             MessageType::pitch };
} // namespace

juce::String typeTextOfIndex (int index)
{
    return index >= 0 && index < numMessageTypes ? juce::String (typeTexts[index]) : juce::String();
}

int typeIndexOfText (const juce::String& text)
{
    for (int i = 0; i < numMessageTypes; ++i)
        if (text == typeTexts[i])
            return i;
    return 0;
}

int typeCodeOfIndex (int index) noexcept
{
    return index >= 0 && index < numMessageTypes ? typeCodes[index] : MessageType::note;
}

int typeIndexOfCode (int code) noexcept
{
    for (int i = 0; i < numMessageTypes; ++i)
        if (code == typeCodes[i])
            return i;
    return -1;
}

juce::String typeTextOfCode (int code)
{
    // Code 11 has index 1 and gives "cc"; code 10 has index -1, which typeTextOfIndex turns into
    // an empty text.
    return typeTextOfIndex (typeIndexOfCode (code));
}

int typeCodeOfText (const juce::String& text)
{
    // "pitch" has index 3 and gives 14. An unknown text has index 0 and so gives 9.
    return typeCodeOfIndex (typeIndexOfText (text));
}
