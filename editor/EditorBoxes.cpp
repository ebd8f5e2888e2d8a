/*
 * Turns the bytes of a parameter block into captions, entries, selections and enabled flags for
 * the four boxes. Control 1 gets the keyboard view; the others start from the empty view and
 * branch into pedals and wheels or knob halves. Entries have to be filled before within() is
 * called, because it checks an index against the current list and would reject everything on an
 * empty one.
 */
#include "editor/EditorBoxes.h"

#include "model/ControlTables.h"
#include "model/LabelTables.h"
#include "modes/ModeRules.h"

namespace
{
constexpr int numValues = 128;

/** A selection the box can show, or none: a byte outside the list must not pick a stray entry. */
int within (const EditorBoxContent& box, int index)
{
    return juce::isPositiveAndBelow (index, box.entries.size()) ? index : -1;
}

juce::String numbered (int number, const juce::String& name)
{
    return juce::String (number) + ") " + name;
}

juce::StringArray channelEntries()
{
    juce::StringArray entries;
    for (int channel = 1; channel <= 16; ++channel)
        entries.add (juce::String (channel));
    return entries;
}

juce::StringArray messageTypeEntries()
{
    juce::StringArray entries;
    for (int i = 0; i < numMessageTypes; ++i)
        entries.add (numbered (i + 1, messageTypeLabels()[i]));
    return entries;
}

void fillValueEntries (EditorBoxContent& box, int typeIndex)
{
    // Numbering starts at 0 here, unlike the message types, so position, item value and shown
    // number agree: 64 sits at position 64.
    const auto& labels = valueLabelTable (typeIndex);
    for (int n = 0; n < numValues; ++n)
    {
        box.entries.add (numbered (n, labels[n]));
        box.itemValues.add (n);
    }
}

ControlEditorView keyboardView (const ParameterBlock& block)
{
    ControlEditorView view;
    view.msgTypeCaption = "Velocity Curve";
    view.channelCaption = "Channel";
    view.messageCaption = "Octave";
    view.sustainCaption = "Trans";

    const auto& keys = block.keysRecord;

    view.channel.entries = channelEntries();
    // The low four bits count channels from 0 while the entries count from 1, so 0x02 selects
    // position 2, shown as "3".
    view.channel.selectedIndex = within (view.channel, keys[0] & 0x0f);

    view.msgType.entries = curveLabels();
    view.msgType.selectedIndex = within (view.msgType, keys[3]);

    view.message.entries = octaveLabels();
    // The byte is stored 4 above the position: 4 selects the first entry, and 3 gives -1, which
    // selects nothing.
    view.message.selectedIndex = within (view.message, keys[1] - 4);

    view.sustain.entries = transpositionLabels();
    view.sustain.selectedIndex = within (view.sustain, keys[2] - 4);

    view.msgType.enabled = view.channel.enabled = view.message.enabled = view.sustain.enabled = true;
    return view;
}
} // namespace

ControlEditorView emptyEditorView()
{
    ControlEditorView view;
    view.msgTypeCaption = "Msg Type";
    view.channelCaption = "Channel";
    view.messageCaption = "Message";
    view.sustainCaption = "Sustain";
    return view;
}

ControlEditorView editorViewFor (int controlId, ControlMode mode, const ParameterBlock& block)
{
    if (controlId == 1)
        return keyboardView (block);

    auto view = emptyEditorView();
    const bool pedal = controlId >= 2 && controlId <= 5;
    const auto r = (size_t) recordIndexFor (controlId);
    // Pedals and wheels hold the type code in the low four bits of the first byte, knob halves in
    // the whole byte.
    const int typeCode = pedal ? block.pedalWheelRecords[r][0] & 0x0f : block.jogWheelRecords[r][0];
    // A negative index becomes 0, so the label lookup below starts from a valid type.
    const auto t = juce::jmax (0, typeIndexOfCode (typeCode));

    view.msgType.entries = messageTypeEntries();
    view.channel.entries = channelEntries();
    view.channel.enabled = true;
    view.msgType.enabled = false;

    if (pedal)
    {
        const auto& record = block.pedalWheelRecords[r];
        view.msgType.selectedIndex = t;
        view.channel.selectedIndex = within (view.channel, record[1] & 0x0f);

        fillValueEntries (view.message, t);
        view.message.selectedIndex = within (view.message, record[2]);
        // Control 4 still shows its message, but the user cannot change it.
        view.message.enabled = controlId != 4;

        view.sustain.entries = sustainLabels();
        if (controlId == 2)
        {
            view.sustain.selectedIndex = record[3] != 0 ? 1 : 0; // 127 0 "by loosening", 0 127 "by treading"
            view.sustain.enabled = true;
        }
        return view;
    }

    // The knob halves: in HUI mode the controller ignores what they send, so nothing is offered.
    const auto& record = block.jogWheelRecords[r];
    // When nothing is offered, the type and channel lists stay filled without a selection and the
    // message list stays empty.
    const bool offered = modeRules::knobHalvesOfferMessages (mode);
    view.message.enabled = true;

    if (offered)
    {
        view.msgType.selectedIndex = t;
        view.channel.selectedIndex = within (view.channel, record[1] & 0x0f);
        fillValueEntries (view.message, t);
        // Looked up by number; a byte that is not among the item values gives -1 and so selects
        // nothing.
        view.message.selectedIndex = view.message.itemValues.indexOf (record[2]);
    }

    return view;
}
