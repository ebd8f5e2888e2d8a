#include "editor/MappableButton.h"

#include "model/ControlTables.h"
#include "model/Identifiers.h"

MappableButton::MappableButton (const juce::String& buttonName)
    : juce::TextButton (buttonName)
{
    setButtonText ({});
    setColour (juce::TextButton::buttonOnColourId, juce::Colours::greenyellow);
}

void MappableButton::bindToControl (int id, juce::ValueTree controlNode)
{
    // Fresh values, so an earlier binding can never be read by mistake.
    type = juce::Value();
    sustain = juce::Value();

    // Without a node the control still shows what the block sends for it.
    controlId = id;

    type.referTo (controlNode.getPropertyAsValue (ids::type, nullptr));
    if (controlId == 2)
        sustain.referTo (controlNode.getPropertyAsValue (ids::sustain, nullptr));
}

int MappableButton::getMessageType() const
{
    return typeCodeOfText (type.getValue().toString());
}

int MappableButton::getSustainPolarity() const
{
    return static_cast<int> (sustain.getValue());
}

bool MappableButton::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isCommandDown())
        return false;
    return juce::TextButton::keyPressed (key);
}
