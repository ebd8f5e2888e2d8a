#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A selectable control of the surface, bound to one control node of the current map. Each setter
    writes the node's property; the device link keeps the parameter block, which the editor shows
    and "Send Data" transmits, in step with the map.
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
        binding. An invalid node (the map lacks the control, or the mode has no map) leaves the
        control's edits out of every map.
    */
    void bindToControl (int id, juce::ValueTree controlNode);

    int getControlId() const noexcept { return controlId; }

    /** The message-type code of the node's `type` (unknown texts read as note, 9). */
    int getMessageType() const;

    /** The node's `sustain`, 0 when absent. */
    int getSustainPolarity() const;

    void setChannel (int channel);
    void setCurve (int curveIndex);
    void setOctave (int octaveCode);
    void setTransposition (int listIndex);
    void setMessageValue (int value);
    void setSustainPolarity (int polarity);

    /** Leaves the panel's shortcuts (Ctrl+Return among them) to the panel while a control has the focus. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::int32 controlId = -1;
    juce::int32 controlKind = -1;
    juce::Value type, chan, value, sustain, curve, octave, transposition;
    bool bound = false;

    /** Stores an edit in the bound node; a control bound to no node keeps its edits out of every map. */
    void store (juce::Value& property, const juce::var& newValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableButton)
};
