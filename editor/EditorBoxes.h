#pragma once

#include "model/ParameterBlock.h"
#include "modes/ControlMode.h"

#include <juce_core/juce_core.h>

/**
    What the four editor boxes show for a selected control, as plain data: the panel copies it
    into its combo boxes. Entry ids are always 1, 2, 3, ... in entry order.
*/
struct EditorBoxContent
{
    juce::StringArray entries;
    juce::Array<int> itemValues; ///< empty unless entries stand for numbers other than their position
    int selectedIndex = -1;      ///< -1 selects nothing
    bool enabled = false;
};

struct ControlEditorView
{
    juce::String msgTypeCaption, channelCaption, messageCaption, sustainCaption;
    EditorBoxContent msgType, channel, message, sustain;
};

/** The captions when no control is selected. */
ControlEditorView emptyEditorView();

/**
    The boxes for a control, every selection read from the bytes that "Send Data" would send.
    @param controlId  the control's id (1 keyboard, 2..5 pedals and wheels, others knob halves)
    @param mode       the current control mode
    @param block      the parameter block whose bytes are shown
*/
ControlEditorView editorViewFor (int controlId, ControlMode mode, const ParameterBlock& block);
