#pragma once

#include "editor/MappableButton.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

/**
    The picture of the controller's surface with its selectable controls. It draws nothing itself:
    pictures, captions and buttons are children, each picture added before the button over it so
    the buttons stay on top.
*/
class MixerSection : public juce::Component
{
public:
    /** The selectable controls, in the order they are bound to control ids 1..7. */
    enum Control
    {
        keyboard,
        sustainInput,
        expressionInput,
        pitchWheel,
        modulationWheel,
        knobUpperHalf,
        knobLowerHalf,
        numSelectableControls
    };

    MixerSection();

    void resized() override;
    void paint (juce::Graphics&) override {}

    /** Re-binds every selectable control to its node of this map (the device link's current one). */
    void bindControls (const juce::ValueTree& currentMap);

    /** Shows the keyboard of model index 0..4; other indices change nothing. */
    void setKeyboardImage (int modelIndex);
    int getKeyboardImageIndex() const noexcept { return keyboardImageIndex; }

    MappableButton& getControl (Control c) noexcept { return *selectable[(size_t) c]; }

    /** The name each selectable control is known by (tooltip and accessible title). */
    static juce::String controlName (Control c);

private:
    struct Placed
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    void addCaption (const juce::String& text, juce::Rectangle<int> controlBounds);

    juce::ImageComponent keyboardPicture, knobUpperPicture, knobLowerPicture;
    MappableButton keyboardButton { "Keyboard" }, sustainButton { "Sustain pedal input" },
        expressionButton { "Expression pedal input" }, pitchButton { "Pitch wheel" },
        modulationButton { "Modulation wheel" }, knobUpperButton { "Knob, upper half" },
        knobLowerButton { "Knob, lower half" };
    MappableButton transposeDown { "Transpose down" }, transposeUp { "Transpose up" }, octaveDown { "Octave down" },
        octaveUp { "Octave up" };
    juce::OwnedArray<juce::Label> captions;

    std::array<MappableButton*, numSelectableControls> selectable;
    juce::Array<Placed> placements;
    int keyboardImageIndex = 0;
    // Physical pixels per logical one on the display the editor opens on: the pictures come drawn
    // for it, so that they stay sharp on a display scaled to twice the size.
    double displayScale = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerSection)
};
