/*
 * Builds the surface from pictures, buttons and captions at fixed pixel positions, and ties its
 * selectable buttons to the nodes of a map. The constructor records each child with its rectangle,
 * and resizing only applies those records, so nothing scales with the component. Binding can be
 * repeated for each new map and replaces the earlier one. The button array, the enum and the
 * control ids share one order, the id being the enum value plus one, so a change to one must be
 * made to all.
 */
#include "editor/MixerSection.h"

#include "model/MappingTree.h"
#include "resources/Artwork.h"

namespace
{
// Indexed by the model index given to setKeyboardImage, so the order matters.
const char* const keyboardPictureNames[] = { "kbd3.png", "kbd4.png", "kbd5.png", "kbd6.png", "kbd8.png" };

const juce::Rectangle<int> keyboardBounds { 247, 54, 675, 174 };
const juce::Rectangle<int> sustainBounds { 724, 245, 30, 28 };
const juce::Rectangle<int> expressionBounds { 838, 245, 30, 28 };
const juce::Rectangle<int> pitchBounds { 82, 222, 19, 49 };
const juce::Rectangle<int> modulationBounds { 147, 222, 19, 49 };
const juce::Rectangle<int> knobUpperBounds { 84, 24, 76, 39 };
const juce::Rectangle<int> knobLowerBounds { 84, 62, 76, 37 };
const juce::Rectangle<int> transposeDownBounds { 79, 123, 25, 25 };
const juce::Rectangle<int> transposeUpBounds { 143, 123, 25, 25 };
const juce::Rectangle<int> octaveDownBounds { 79, 163, 25, 25 };
const juce::Rectangle<int> octaveUpBounds { 143, 163, 25, 25 };

const juce::Colour transparent (0x00000000);
} // namespace

// The array must follow the order of Control, because getControl and the naming loop index it by
// enum value.
MixerSection::MixerSection()
    : selectable { &keyboardButton,   &sustainButton,   &expressionButton, &pitchButton,
                   &modulationButton, &knobUpperButton, &knobLowerButton }
{
    // Must be read before the first picture is fetched, as each fetch passes it on.
    displayScale = ordo::artwork::mainDisplayScale();

    auto place = [this] (juce::Component& c, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (c);
        // Keeps a plain pointer: the component must live as long as this section, as its members
        // and owned captions do.
        placements.add ({ &c, bounds });
    };

    keyboardPicture.setImage (ordo::artwork::get (keyboardPictureNames[0], displayScale));
    knobUpperPicture.setImage (ordo::artwork::get ("knoNor.png", displayScale));
    knobLowerPicture.setImage (ordo::artwork::get ("monNor.png", displayScale));

    place (keyboardPicture, keyboardBounds);
    place (keyboardButton, keyboardBounds);
    place (sustainButton, sustainBounds);
    place (expressionButton, expressionBounds);
    place (pitchButton, pitchBounds);
    place (modulationButton, modulationBounds);
    place (knobUpperPicture, knobUpperBounds);
    place (knobUpperButton, knobUpperBounds);
    place (knobLowerPicture, knobLowerBounds);
    place (knobLowerButton, knobLowerBounds);

    for (auto* key : { &transposeDown, &transposeUp, &octaveDown, &octaveUp })
    {
        // Display only: the controller's own keys, never selectable and carrying no mapping.
        key->setEnabled (false);
        // Lets clicks pass through to whatever lies behind the key.
        key->setInterceptsMouseClicks (false, false);
    }

    place (transposeDown, transposeDownBounds);
    place (transposeUp, transposeUpBounds);
    place (octaveDown, octaveDownBounds);
    place (octaveUp, octaveUpBounds);

    addCaption ("Sus", sustainBounds);
    addCaption ("Expr", expressionBounds);
    addCaption ("Pitch", pitchBounds);
    addCaption ("Mod", modulationBounds);
    addCaption ("Tran-", transposeDownBounds);
    addCaption ("Tran+", transposeUpBounds);
    addCaption ("Octa-", octaveDownBounds);
    addCaption ("Octa+", octaveUpBounds);

    for (int i = 0; i < numSelectableControls; ++i)
    {
        const auto name = controlName ((Control) i);
        selectable[(size_t) i]->setTooltip (name);
        selectable[(size_t) i]->setTitle (name);
    }

    // Bound to no map until the panel binds it to the device link's current one.
    bindControls ({});
    // The change of size calls resized(), which gives the children their bounds. A child added
    // after this would stay unplaced until the next change of size.
    setSize (600, 400);
}

juce::String MixerSection::controlName (Control c)
{
    switch (c)
    {
        case keyboard:
            return "Keyboard";
        case sustainInput:
            return "Sustain pedal input";
        case expressionInput:
            return "Expression pedal input";
        case pitchWheel:
            return "Pitch wheel";
        case modulationWheel:
            return "Modulation wheel";
        case knobUpperHalf:
            return "Knob, upper half";
        case knobLowerHalf:
            return "Knob, lower half";
        case numSelectableControls:
            break;
    }
    // Reached for numSelectableControls or a value outside the enum, which have no name.
    return {};
}

void MixerSection::addCaption (const juce::String& text, juce::Rectangle<int> controlBounds)
{
    // The array owns the label, while the placement list only points to it.
    auto* caption = captions.add (new juce::Label ({}, text));
    caption->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    caption->setJustificationType (juce::Justification::centred);
    caption->setEditable (false, false, false);
    caption->setColour (juce::Label::textColourId, juce::Colours::black);
    caption->setColour (juce::Label::backgroundColourId, transparent);

    // Centres a 40-pixel caption under the control: the sustain button spans x 724 to 754, its
    // middle is 739, so the caption starts at 719. Its top is at 245 + 28 - 1 = 272, overlapping
    // the button by one pixel.
    const auto x = (controlBounds.getX() + controlBounds.getRight()) / 2 - 20;
    addAndMakeVisible (caption);
    placements.add ({ caption, { x, controlBounds.getBottom() - 1, 40, 13 } });
}

void MixerSection::resized()
{
    for (const auto& p : placements)
        p.component->setBounds (p.bounds);
}

void MixerSection::bindControls (const juce::ValueTree& currentMap)
{
    const MappingTree map (currentMap);
    const auto onColour = juce::Colour (MappableButton::selectionColour);

    keyboardButton.setControlKind (0);
    keyboardButton.bindToControl (1, map.getControlById (1));
    // Invisible while unselected, so that the keyboard picture underneath shows. When selected,
    // the translucent colour tints the picture instead of hiding it.
    keyboardButton.setColour (juce::TextButton::buttonColourId, transparent);
    keyboardButton.setColour (juce::TextButton::buttonOnColourId, onColour);

    // The order here sets the ids: index 0, the sustain button, gets id 2, and index 3, the
    // modulation button, gets id 5.
    MappableButton* pedalsAndWheels[] = { &sustainButton, &expressionButton, &pitchButton, &modulationButton };
    for (int i = 0; i < 4; ++i)
    {
        pedalsAndWheels[i]->setControlKind (1);
        pedalsAndWheels[i]->bindToControl (i + 2, map.getControlById (i + 2));
        // Only the selected colour is set: no picture lies under these four, so they keep their
        // normal button colour otherwise.
        pedalsAndWheels[i]->setColour (juce::TextButton::buttonOnColourId, onColour);
    }

    knobUpperButton.setControlKind (3);
    knobLowerButton.setControlKind (3);
    knobUpperButton.bindToControl (6, map.getControlById (6));
    knobLowerButton.bindToControl (7, map.getControlById (7));
    for (auto* knob : { &knobUpperButton, &knobLowerButton })
    {
        knob->setColour (juce::TextButton::buttonColourId, transparent);
        knob->setColour (juce::TextButton::buttonOnColourId, onColour);
    }

    // These keys get a colour but no binding, so their control id and kind stay at -1.
    for (auto* key : { &transposeDown, &transposeUp, &octaveDown, &octaveUp })
        key->setColour (juce::TextButton::buttonOnColourId, onColour);
}

void MixerSection::setKeyboardImage (int modelIndex)
{
    // An index such as -1 or 5 leaves both the picture and the stored index as they were.
    if (! juce::isPositiveAndBelow (modelIndex, (int) std::size (keyboardPictureNames)))
        return;

    keyboardImageIndex = modelIndex;
    keyboardPicture.setImage (ordo::artwork::get (keyboardPictureNames[modelIndex], displayScale));
}
