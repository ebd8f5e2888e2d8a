/*
 * Picks the controller family's ports out of a list of MIDI output names, using the name text
 * alone. Names pass a text match first, then the product table gives each a code, and a code
 * outside 141 to 145 keeps the port off the keyboard list. The default device is the first entry
 * of that list.
 */
#include "upgrader/core/ControllerFamily.h"

#include "upgrader/core/ProductTable.h"

namespace orlo
{

namespace
{
    constexpr int firstFamilyCode = 141;
    constexpr int lastFamilyCode = 145;
} // namespace

bool matchesControllerPortName (const juce::String& portName)
{
    return (portName.contains ("Tastrobox") && portName.contains ("Vint")) ||
           (portName.contains ("orlo") && portName.contains ("midi"));
}

juce::StringArray listControllerPorts (const juce::StringArray& outputNames)
{
    juce::StringArray result;

    for (const auto& name : outputNames)
        if (name.trim().isNotEmpty() && matchesControllerPortName (name) && ! result.contains (name))
            result.add (name);

    return result;
}

int productCodeOfPort (const juce::String& portName)
{
    return productFromPortName (portName).getCode();
}

int modelIndexOf (int productCode)
{
    if (productCode < firstFamilyCode || productCode > lastFamilyCode)
        return -1;

    // Code 143, for example, gives index 2.
    return productCode - firstFamilyCode;
}

std::vector<VintKeyboard> listVintKeyboards (const juce::StringArray& outputNames)
{
    std::vector<VintKeyboard> keyboards;
    for (const auto& name : listControllerPorts (outputNames))
    {
        const auto code = productCodeOfPort (name);
        // A matching name is not enough: a port with the unknown code 2000 is left out here.
        if (modelIndexOf (code) >= 0)
            keyboards.push_back ({ name, code });
    }
    return keyboards;
}

juce::String findDefaultDeviceName (const juce::StringArray& outputNames)
{
    const auto keyboards = listVintKeyboards (outputNames);
    return keyboards.empty() ? juce::String() : keyboards.front().portName;
}

} // namespace orlo
