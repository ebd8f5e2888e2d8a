/*
 * Keeps the numbers parallel to the entries, so clearing has to empty both lists together.
 */
#include "editor/MapComboBox.h"

int MapComboBox::getSelectedValue() const
{
    const auto index = getSelectedItemIndex();
    return juce::isPositiveAndBelow (index, itemValues.size()) ? itemValues.getUnchecked (index) : 0;
}

void MapComboBox::clearEntries()
{
    clear (juce::dontSendNotification);
    itemValues.clearQuick();
}
