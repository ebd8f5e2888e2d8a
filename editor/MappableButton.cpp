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
    // Fresh values, so an earlier binding can never be written through by mistake.
    type = juce::Value();
    chan = juce::Value();
    value = juce::Value();
    sustain = juce::Value();
    curve = juce::Value();
    octave = juce::Value();
    transposition = juce::Value();

    bound = controlNode.isValid();
    // Without a node the control still shows what the block sends for it.
    controlId = id;

    type.referTo (controlNode.getPropertyAsValue (ids::type, nullptr));
    chan.referTo (controlNode.getPropertyAsValue (ids::chan, nullptr));

    if (controlId == 1)
    {
        octave.referTo (controlNode.getPropertyAsValue (ids::octave, nullptr));
        transposition.referTo (controlNode.getPropertyAsValue (ids::transposition, nullptr));
        curve.referTo (controlNode.getPropertyAsValue (ids::curve, nullptr));
    }
    else
    {
        value.referTo (controlNode.getPropertyAsValue (ids::value, nullptr));

        if (controlId == 2)
            sustain.referTo (controlNode.getPropertyAsValue (ids::sustain, nullptr));
    }
}

int MappableButton::getMessageType() const
{
    return typeCodeOfText (type.getValue().toString());
}

int MappableButton::getSustainPolarity() const
{
    return static_cast<int> (sustain.getValue());
}

void MappableButton::setChannel (int channel)
{
    store (chan, channel);
}

void MappableButton::setCurve (int curveIndex)
{
    store (curve, curveIndex);
}

void MappableButton::setOctave (int octaveCode)
{
    store (octave, octaveCode);
}

void MappableButton::setTransposition (int listIndex)
{
    store (transposition, listIndex + 4);
}

void MappableButton::setMessageValue (int newValue)
{
    store (value, newValue);
}

void MappableButton::setSustainPolarity (int polarity)
{
    store (sustain, polarity);
}

void MappableButton::store (juce::Value& property, const juce::var& newValue)
{
    if (bound)
        property = newValue;
}

bool MappableButton::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isCommandDown())
        return false;
    return juce::TextButton::keyPressed (key);
}
