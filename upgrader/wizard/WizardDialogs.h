#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>

namespace orlo
{

/**
    Everything the wizard asks of the user, and its fixed pauses. The real implementation runs the
    toolkit's modal dialogs and sleeps; tests pass a scripted one so each step runs headless.
*/
class WizardDialogs
{
public:
    enum class Icon
    {
        none,
        info,
        warning
    };

    virtual ~WizardDialogs() = default;

    /** Shows a chooser in a modal dialog and returns the modal result (1 means confirmed). */
    virtual int runChooser (juce::Component& chooser, const juce::String& title, juce::Component* centreAround) = 0;

    /** A message box with one button; returns when the user has dismissed it. */
    virtual void showMessage (Icon icon, const juce::String& title, const juce::String& text) = 0;

    /** A message box that does not wait for the user. */
    virtual void showMessageAsync (Icon icon, const juce::String& title, const juce::String& text) = 0;

    /** An OK/Cancel question; true for OK. */
    virtual bool confirm (const juce::String& title, const juce::String& text) = 0;

    /** A file to open, or nothing when the user cancels. */
    virtual std::optional<juce::File> chooseFile (const juce::String& title, const juce::File& start,
                                                  const juce::String& pattern) = 0;

    /** Blocks the calling thread in count slices of sliceMilliseconds. */
    virtual void pause (int count, int sliceMilliseconds) = 0;
};

/** The toolkit's modal dialogs, message boxes, file chooser and sleeps. */
std::unique_ptr<WizardDialogs> createModalWizardDialogs();

} // namespace orlo
