#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/**
    How a Tastrobox Vint keyboard is told among the machine's MIDI ports, by its name alone.
    Shared by the editor (detection at start, the device chooser) and the command-line tool.
*/
namespace orlo
{

/** True for a name of the controller family ("Tastrobox" and "Vint", or "orlo" and "midi"; case matters). */
bool matchesControllerPortName (const juce::String& portName);

/** The family's names among these output names, in their order, without duplicates or blank names. */
juce::StringArray listControllerPorts (const juce::StringArray& outputNames);

/** The product code a port name gives (the product table); 2000 when unknown. */
int productCodeOfPort (const juce::String& portName);

/** The model box's index (0..4) of a product code, or -1 outside the family's codes 141..145. */
int modelIndexOf (int productCode);

/** First family port whose product code is a Tastrobox Vint model; empty when there is none. */
juce::String findDefaultDeviceName (const juce::StringArray& outputNames);

/** A connected keyboard: its output port's name and the product code that name gives. */
struct VintKeyboard
{
    juce::String portName;
    int productCode = 0;

    bool operator== (const VintKeyboard& other) const
    {
        return portName == other.portName && productCode == other.productCode;
    }
};

/** Every family port whose product code is a Tastrobox Vint model, in list order, once each. */
std::vector<VintKeyboard> listVintKeyboards (const juce::StringArray& outputNames);

} // namespace orlo
