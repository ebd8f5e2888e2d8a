#pragma once

#include "midi/MidiPortLayer.h"
#include "support/FakePortLayer.h"
#include "upgrader/wizard/WizardDialogs.h"
#include "upgrader/wizard/WizardFirmwareSource.h"

#include <functional>
#include <memory>
#include <vector>

namespace wizardtest
{

using FakePorts = ordo::test::FakePortLayer;

/** A fake port layer for one test, handed to what the test builds. */
struct ScopedFakePorts
{
    ScopedFakePorts (juce::StringArray inputs, juce::StringArray outputs)
        : layer (std::make_unique<FakePorts> (std::move (inputs), std::move (outputs)))
        , ports (layer.get())
    {
    }

    std::unique_ptr<FakePorts> layer;
    FakePorts* ports = nullptr;
};

/** What the user was shown, in order: "info|title|text", "chooser|title", "file|title|pattern", ... */
struct DialogLog
{
    juce::StringArray shown;
    int pausedMilliseconds = 0;
};

/** Answers the wizard's questions from a script instead of a user. */
class ScriptedDialogs : public orlo::WizardDialogs
{
public:
    explicit ScriptedDialogs (std::shared_ptr<DialogLog> logToUse)
        : log (std::move (logToUse))
    {
    }

    /** Returns the modal result for a chooser; by default confirms what the chooser preselected. */
    std::function<int (juce::Component&)> onChooser = [] (juce::Component&) { return 1; };
    std::function<std::optional<juce::File>()> onChooseFile = [] { return std::optional<juce::File>(); };
    std::function<void()> onMessage;

    int runChooser (juce::Component& chooser, const juce::String& title, juce::Component*) override
    {
        log->shown.add ("chooser|" + title);
        return onChooser (chooser);
    }

    void showMessage (Icon icon, const juce::String& title, const juce::String& text) override
    {
        log->shown.add (iconName (icon) + "|" + title + "|" + text);
        if (onMessage != nullptr)
            onMessage();
    }

    void showMessageAsync (Icon icon, const juce::String& title, const juce::String& text) override
    {
        log->shown.add ("async " + iconName (icon) + "|" + title + "|" + text);
    }

    bool confirm (const juce::String& title, const juce::String&) override
    {
        log->shown.add ("confirm|" + title);
        return true;
    }

    std::optional<juce::File> chooseFile (const juce::String& title, const juce::File&,
                                          const juce::String& pattern) override
    {
        log->shown.add ("file|" + title + "|" + pattern);
        return onChooseFile();
    }

    void pause (int count, int sliceMilliseconds) override { log->pausedMilliseconds += count * sliceMilliseconds; }

private:
    static juce::String iconName (Icon icon)
    {
        return icon == Icon::info ? "info" : icon == Icon::warning ? "warning" : "plain";
    }

    std::shared_ptr<DialogLog> log;
};

/** A catalogue that answers from a script. */
class ScriptedFirmwareSource : public orlo::WizardFirmwareSource
{
public:
    std::function<juce::Result (int, juce::ValueTree&)> onFetch = [] (int, juce::ValueTree&)
    { return juce::Result::fail ("The firmware server is currently unavailable."); };
    std::function<orlo::FirmwareDownload (const juce::ValueTree&)> onDownload = [] (const juce::ValueTree&)
    { return orlo::FirmwareDownload(); };
    int fetches = 0;

    juce::Result fetchFirmwareList (int productCode, juce::ValueTree& firmwares) override
    {
        ++fetches;
        return onFetch (productCode, firmwares);
    }

    orlo::FirmwareDownload downloadFirmwareImage (const juce::ValueTree& entry) override { return onDownload (entry); }
};

} // namespace wizardtest
