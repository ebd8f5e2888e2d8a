#pragma once

#include "app/EditorTypeface.h"
#include "app/InstanceChannel.h"
#include "app/InstanceLock.h"
#include "app/WineRepaints.h"
#include "resources/Artwork.h"
#include "startup/ModelStartUp.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>

class MainApp : public juce::JUCEApplication
{
public:
    MainApp() = default;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    class MainWindow : public juce::DocumentWindow, private juce::Timer
    {
    public:
        /** Shows the editor panel over the program's device link and ports. */
        MainWindow (const juce::String& title, ordo::startup::ProgramContext& context);

        /** Runs the action at once when no upgrade step runs in the panel's wizard, else once it has ended. */
        void whenNoUpgradeStepRuns (std::function<void()> action);

        void closeButtonPressed() override;
        bool keyPressed (const juce::KeyPress& key) override;
        void moved() override;
        void resized() override;
        void parentHierarchyChanged() override;

        /** Offers no menus; the window never installs it. */
        class MenuBar : public juce::MenuBarModel
        {
        public:
            juce::StringArray getMenuBarNames() override { return {}; }
            juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
            void menuItemSelected (int, int) override {}
        };

    private:
        void requestQuit();
        void pinSizeSoon();
        void timerCallback() override;

        MenuBar menuBar;
        ordo::artwork::WindowIcon icon;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    /**
        True when another start of this user's editor runs: the command line went over to it, and
        this start ends. Otherwise this start holds the user's instance lock and listens for the
        next (when the user has a private folder for them; without one, each start runs alone).
    */
    bool handOverToRunningInstance();

    /** Quits, unless a keyboard waits in firmware-upgrade mode and the user, asked, would rather stay. */
    void quitUnlessTheUserStays();

    std::unique_ptr<ordo::EditorLookAndFeel> lookAndFeel;
    std::unique_ptr<ordo::WineRepaints> wineRepaints;
    std::unique_ptr<MainWindow> mainWindow;
#if JUCE_LINUX
    std::unique_ptr<ordo::InstanceLock> instanceLock;
    std::unique_ptr<ordo::InstanceChannel> instanceChannel;
#endif
    std::unique_ptr<ordo::startup::ProgramContext> context;
    bool initialised = false;
    bool quitQuestionShowing = false;
};
