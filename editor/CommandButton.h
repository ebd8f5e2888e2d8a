#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A command of the editor panel; a type of its own so the panel can tell its commands apart from the surface's
 * controls. */
class CommandButton : public juce::TextButton
{
public:
    CommandButton()
        : juce::TextButton (juce::String())
    {
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandButton)
};
