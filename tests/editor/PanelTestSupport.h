#pragma once

#include "EditorTestEnvironment.h"
#include "editor/ContentComponent.h"
#include "editor/DeviceSelectComponent.h"

#include "support/MessageLoop.h"
#include <functional>
#include <vector>

namespace editortest
{

/** Records what the panel would show, and answers its questions from the test's script. */
struct ScriptedDialogs : public EditorDialogs
{
    struct Script
    {
        juce::StringArray warnings;
        juce::File fileToLoad, fileToSave;
        int aboutBoxes = 0;
        std::function<int (DeviceSelectComponent&)> chooser;
        std::vector<std::function<void (bool)>> pendingOffers; // answered by the test
        juce::Array<int> recoveryWizards;                      // the product code each one was opened with
        juce::Array<int> upgradeWizards;
    };

    explicit ScriptedDialogs (Script& s)
        : script (s)
    {
    }

    void showWarning (const juce::String& title, const juce::String& message) override
    {
        script.warnings.add (title + ": " + message);
    }
    // The answers come at once, as a user's would come later.
    void chooseMappingToLoad (std::function<void (const juce::File&)> chosen) override { chosen (script.fileToLoad); }
    void chooseMappingToSave (std::function<void (const juce::File&)> chosen) override { chosen (script.fileToSave); }
    void showDeviceChooser (DeviceSelectComponent& chooser, juce::Component&, std::function<void (int)> done) override
    {
        done (script.chooser != nullptr ? script.chooser (chooser) : 0);
    }
    void openAboutBox (juce::Component&) override { ++script.aboutBoxes; }
    void offerRecovery (std::function<void (bool)> answer) override { script.pendingOffers.push_back (answer); }
    void openUpgradeWizard (int productCode, juce::Component&, std::function<void()> closed) override
    {
        script.upgradeWizards.add (productCode);
        closed();
    }
    void openRecoveryWizard (int productCode, juce::Component&, std::function<void()> closed) override
    {
        script.recoveryWizards.add (productCode);
        closed();
    }
    void whenNoUpgradeStepRuns (std::function<void()> action) override { action(); }

    Script& script;
};

/** A panel with scripted dialogs over the fake ports of EditorTest. */
class PanelTest : public EditorTest
{
protected:
    std::unique_ptr<ContentComponent> makePanel()
    {
        return std::make_unique<ContentComponent> (std::make_unique<ScriptedDialogs> (script), link(), portLayer());
    }

    static void click (ContentComponent& panel, juce::Button& button) { panel.buttonClicked (&button); }

    static void choose (juce::ComboBox& box, int itemId) { box.setSelectedId (itemId, juce::sendNotificationSync); }

    static juce::String selectedText (juce::ComboBox& box)
    {
        return box.getSelectedItemIndex() < 0 ? juce::String ("<none>") : box.getItemText (box.getSelectedItemIndex());
    }

    /** Runs the message loop until the condition holds; false when it never did. */
    static bool dispatchUntil (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500 && ! condition(); ++i)
            ordo::test::runMessageLoop (10);
        return condition();
    }

    /** Runs the message loop until everything posted so far has been handled (messages keep their order). */
    static void settle()
    {
        auto reached = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });
        dispatchUntil ([reached] { return *reached; });
    }

    ScriptedDialogs::Script script;
};

} // namespace editortest
