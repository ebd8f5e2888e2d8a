#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A selectable control of the surface, bound to one control node of the current map. Each setter
    changes the node's property and the matching bytes of the parameter block together, so that
    what the editor shows and what "Send Data" transmits never drift apart.
*/
class MappableButton : public juce::TextButton
{
public:
    /** Translucent violet of the selected control. */
    static constexpr juce::uint32 selectionColour = 0x706655a8;

    explicit MappableButton (const juce::String& buttonName);

    void setControlKind (int kindCode) noexcept { controlKind = kindCode; }
    int getControlKind() const noexcept { return controlKind; }

    /** Re-points the values at this control node (replacing any earlier binding). */
    void bindToControl (juce::ValueTree controlNode);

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

private:
    juce::int32 controlId = -1;
    juce::int32 controlKind = -1;
    juce::Value type, chan, value, sustain, curve, octave, transposition;
    bool bound = false;

    /** Stores an edit in the bound node; a control bound to no node keeps its edits out of every map. */
    void store (juce::Value& property, const juce::var& newValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableButton)
};
