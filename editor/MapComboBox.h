#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    An editor box whose entries may stand for numbers other than their position (the Message box's
    controller and note numbers). Boxes whose entries carry their number in their position leave
    the value list empty.
*/
class MapComboBox : public juce::ComboBox
{
public:
    MapComboBox()
        : juce::ComboBox (juce::String())
    {
    }

    /** The number each entry stands for, in entry order; filled and cleared together with the entries. */
    juce::Array<int>& getItemValues() noexcept { return itemValues; }
    const juce::Array<int>& getItemValues() const noexcept { return itemValues; }

    /** The selected entry's number; 0 when nothing is selected or the entry has no number. */
    int getSelectedValue() const;

    /** Removes every entry and every number, without a change notification. */
    void clearEntries();

private:
    juce::Array<int> itemValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MapComboBox)
};
