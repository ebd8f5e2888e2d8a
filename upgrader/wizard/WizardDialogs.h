#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>

namespace orlo
{

/**
    Everything the wizard asks of the user, and its fixed pauses. The real implementation shows the
    toolkit's dialogs without running a modal loop, and sleeps; tests pass a scripted one so each
    step runs headless.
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

    // Called on the message thread. None waits there: each tells its answer through its callback,
    // on the message thread, once the user has given it.

    /** Shows a chooser (not owned; it must live until `done`) in a modal dialog; 1 means confirmed. */
    virtual void showChooser (juce::Component& chooser, const juce::String& title, juce::Component* centreAround,
                              std::function<void (int result)> done) = 0;

    /** A message box with one button; `done` (if any) once the user has dismissed it. */
    virtual void showMessage (Icon icon, const juce::String& title, const juce::String& text,
                              std::function<void()> done) = 0;

    /** A message box that nothing waits for. */
    virtual void showMessageAsync (Icon icon, const juce::String& title, const juce::String& text) = 0;

    /** An OK/Cancel question; true for OK. */
    virtual void confirm (const juce::String& title, const juce::String& text, std::function<void (bool ok)> done) = 0;

    /** A file to open, or nothing when the user cancels. */
    virtual void chooseFile (const juce::String& title, const juce::File& start, const juce::String& pattern,
                             std::function<void (std::optional<juce::File>)> done) = 0;

    /** Blocks the calling thread (the step's, never the message thread) in count slices of sliceMilliseconds. */
    virtual void pause (int count, int sliceMilliseconds) = 0;
};

/** The toolkit's dialogs, message boxes, file chooser and sleeps. */
std::unique_ptr<WizardDialogs> createWizardDialogs();

} // namespace orlo
