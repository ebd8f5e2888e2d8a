/*
 * Lists the named modes among the first four and converts between selected position and mode.
 */
#include "editor/CtModeComboBox.h"

namespace
{
constexpr int numOfferedModes = 4;
}

CtModeComboBox::CtModeComboBox()
    : juce::ComboBox (juce::String())
{
    for (int m = 0; m < numOfferedModes; ++m)
    {
        const auto name = modeDisplayName (modeFromIndex (m));
        if (name.isNotEmpty())
            addItem (juce::String (m + 1) + ") " + name, m + 1);
    }
}

void CtModeComboBox::showMode (ControlMode mode)
{
    const auto index = modeIndex (mode);
    // An index past the last entry clears the selection, after which getSelectedMode() answers
    // cubase.
    setSelectedItemIndex (index < getNumItems() ? index : -1, juce::dontSendNotification);
}

ControlMode CtModeComboBox::getSelectedMode() const
{
    const auto index = getSelectedItemIndex();
    return index < 0 ? ControlMode::cubase : modeFromIndex (index);
}
