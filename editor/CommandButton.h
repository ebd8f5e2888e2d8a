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

    /** Leaves the panel's shortcuts (Ctrl+Return among them) to the panel while a command has the focus. */
    bool keyPressed (const juce::KeyPress& key) override
    {
        return ! key.getModifiers().isCommandDown() && juce::TextButton::keyPressed (key);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandButton)
};
