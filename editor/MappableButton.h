#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A selectable control of the surface, bound to one control node of the current map, which it
    only reads. An edit goes to the device link (Karvo::editControl), naming this control's id:
    the link writes the map and keeps the parameter block in step with it.
*/
class MappableButton : public juce::TextButton
{
public:
    /** Translucent violet of the selected control. */
    static constexpr juce::uint32 selectionColour = 0x706655a8;

    explicit MappableButton (const juce::String& buttonName);

    void setControlKind (int kindCode) noexcept { controlKind = kindCode; }
    int getControlKind() const noexcept { return controlKind; }

    /**
        Re-points the values at the node of control `id` in the current map, replacing any earlier
        binding. An invalid node (the map lacks the control, or the mode has no map) reads as a
        control without properties.
    */
    void bindToControl (int id, juce::ValueTree controlNode);

    int getControlId() const noexcept { return controlId; }

    /** The message-type code of the node's `type` (unknown texts read as note, 9). */
    int getMessageType() const;

    /** The node's `sustain`, 0 when absent. */
    int getSustainPolarity() const;

    /** Leaves the panel's shortcuts (Ctrl+Return among them) to the panel while a control has the focus. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::int32 controlId = -1;
    juce::int32 controlKind = -1;
    juce::Value type, sustain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableButton)
};
