#pragma once

#include "midi/MidiPortLayer.h"
#include "upgrader/WizardDialogs.h"
#include "upgrader/WizardFirmwareSource.h"

#include <functional>
#include <memory>
#include <vector>

namespace wizardtest
{

/** A port layer with fixed names; what is sent to its outputs is kept, as "<port>: <hex bytes>". */
class FakePorts : public ordo::midi::MidiPortLayer
{
public:
    FakePorts (juce::StringArray inputNames, juce::StringArray outputNames)
        : inputs (std::move (inputNames))
        , outputs (std::move (outputNames))
    {
    }

    juce::StringArray getInputNames() override { return inputs; }
    juce::StringArray getOutputNames() override { return outputs; }

    std::unique_ptr<ordo::midi::MidiOutputPort> openOutput (int index) override
    {
        if (!juce::isPositiveAndBelow (index, outputs.size()) || unopenable.contains (outputs[index]))
            return nullptr;
        return std::make_unique<Output> (outputs[index], sent);
    }

    std::unique_ptr<ordo::midi::MidiInputPort> openInput (int index, ordo::midi::MidiInputCallback&) override
    {
        if (!juce::isPositiveAndBelow (index, inputs.size()) || unopenable.contains (inputs[index]))
            return nullptr;
        return std::make_unique<Input> (inputs[index]);
    }

    juce::StringArray inputs, outputs, unopenable;
    std::shared_ptr<juce::StringArray> sent = std::make_shared<juce::StringArray>();

private:
    struct Output : ordo::midi::MidiOutputPort
    {
        Output (juce::String portName, std::shared_ptr<juce::StringArray> log)
            : name (std::move (portName))
            , sent (log)
        {
        }
        juce::String getName() const override { return name; }
        void sendMessageNow (const juce::MidiMessage& message) override
        {
            sent->add (name + ": " +
                       juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase());
        }
        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            for (const auto metadata : buffer)
                sendMessageNow (metadata.getMessage());
        }
        juce::String name;
        std::shared_ptr<juce::StringArray> sent;
    };

    struct Input : ordo::midi::MidiInputPort
    {
        explicit Input (juce::String portName)
            : name (std::move (portName))
        {
        }
        juce::String getName() const override { return name; }
        void start() override {}
        void stop() override {}
        juce::String name;
    };
};

/** Installs a fake port layer for one test and gives it back to the environment's choice afterwards. */
struct ScopedFakePorts
{
    ScopedFakePorts (juce::StringArray inputs, juce::StringArray outputs)
    {
        auto layer = std::make_unique<FakePorts> (std::move (inputs), std::move (outputs));
        ports = layer.get();
        ordo::midi::setPortLayer (std::move (layer));
    }
    ~ScopedFakePorts() { ordo::midi::setPortLayer (nullptr); }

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
