#pragma once

#include "modes/ControlMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Selects the DAW control mode among the modes that have a map by default. */
class CtModeComboBox : public juce::ComboBox
{
public:
    /** Fills the entries; the panel then shows the current mode (showMode). */
    CtModeComboBox();

    /** Selects the entry of this mode without notification; nothing for a mode the box does not offer. */
    void showMode (ControlMode mode);

    /** The mode of the selected entry (entry index m stands for mode m); Cubase when nothing is selected. */
    ControlMode getSelectedMode() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CtModeComboBox)
};
