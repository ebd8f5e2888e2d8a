#pragma once

#include "midi/MidiPortLayer.h"
#include "support/FakePortLayer.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"
#include "upgrader/wizard/WizardDialogs.h"
#include "upgrader/wizard/WizardFirmwareSource.h"

#include "support/MessageLoop.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace wizardtest
{

using FakePorts = ordo::test::FakePortLayer;

/** The simulated keyboard's port, and the port its bootloader shows. */
inline const juce::String vint5Port = "Tastrobox 5 Vint";
inline const juce::String bootloaderPort = "Orlo firmware upgrade";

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

    // The answers come at once, on the message thread, as a user's would come later.

    /** Returns the dialog's result for a chooser; by default confirms what the chooser preselected. */
    std::function<int (juce::Component&)> onChooser = [] (juce::Component&) { return 1; };
    std::function<std::optional<juce::File>()> onChooseFile = [] { return std::optional<juce::File>(); };
    std::function<void()> onMessage;
    /** Where each file chooser was asked to start. */
    std::vector<juce::File> fileChooserStarts;

    void showChooser (juce::Component& chooser, const juce::String& title, juce::Component*,
                      std::function<void (int)> done) override
    {
        log->shown.add ("chooser|" + title);
        done (onChooser (chooser));
    }

    void showMessage (Icon icon, const juce::String& title, const juce::String& text,
                      std::function<void()> done) override
    {
        log->shown.add (iconName (icon) + "|" + title + "|" + text);
        if (onMessage != nullptr)
            onMessage();
        if (done != nullptr)
            done();
    }

    void showMessageAsync (Icon icon, const juce::String& title, const juce::String& text) override
    {
        log->shown.add ("async " + iconName (icon) + "|" + title + "|" + text);
    }

    void confirm (const juce::String& title, const juce::String&, std::function<void (bool)> done) override
    {
        log->shown.add ("confirm|" + title);
        done (true);
    }

    void chooseFile (const juce::String& title, const juce::File& start, const juce::String& pattern,
                     std::function<void (std::optional<juce::File>)> done) override
    {
        fileChooserStarts.push_back (start);
        log->shown.add ("file|" + title + "|" + pattern);
        done (onChooseFile());
    }

    /** Called on the step thread at every pause, after it has been logged. */
    std::function<void()> onPause;

    void pause (int count, int sliceMilliseconds) override
    {
        log->pausedMilliseconds += count * sliceMilliseconds;
        if (onPause != nullptr)
            onPause();
    }

private:
    static juce::String iconName (Icon icon)
    {
        return icon == Icon::info ? "info" : icon == Icon::warning ? "warning" : "plain";
    }

    std::shared_ptr<DialogLog> log;
};

/**
    Lets the step that the click started run to its end on the wizard's step thread, running the
    message loop meanwhile as the program does (the step's dialogs and changes arrive there).
*/
inline bool waitForStep (const orlo::FirmwareUpgradeComponent& wizard, int limitMilliseconds = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds;
    while (wizard.isStepRunning() && juce::Time::getMillisecondCounter() < end)
        ordo::test::runMessageLoop (2);
    return ! wizard.isStepRunning();
}

/** Clicks the step's button and waits for the step to end. */
inline void runStep (orlo::FirmwareUpgradeComponent& wizard, int step)
{
    wizard.buttonClicked (&wizard.getStepButton (step));
    EXPECT_TRUE (waitForStep (wizard)) << "step " << step << " is still running";
}

/** A catalogue that answers from a script. */
class ScriptedFirmwareSource : public orlo::WizardFirmwareSource
{
public:
    std::function<juce::Result (int, juce::ValueTree&)> onFetch = [] (int, juce::ValueTree&)
    { return juce::Result::fail ("The firmware server is currently unavailable."); };
    std::function<orlo::FirmwareDownload (const juce::ValueTree&)> onDownload = [] (const juce::ValueTree&)
    { return orlo::FirmwareDownload(); };
    int fetches = 0;

    juce::Result fetchFirmwareList (int productCode, juce::ValueTree& firmwares, orlo::TransferCancel&) override
    {
        ++fetches;
        return onFetch (productCode, firmwares);
    }

    orlo::FirmwareDownload downloadFirmwareImage (const juce::ValueTree& entry, orlo::TransferCancel&) override
    {
        return onDownload (entry);
    }
};

} // namespace wizardtest
