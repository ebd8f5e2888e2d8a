#include "app/MainApp.h"
#include "editor/EditorTestEnvironment.h"
#include "support/ModalScript.h"
#include "upgrader/core/UpgradeStepGuard.h"

namespace
{
class QuitRequest : public editortest::EditorTest
{
protected:
    static bool quitRequested() { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }

    static void runLoopUntilQuitRequested()
    {
        for (int i = 0; i < 200 && ! quitRequested(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
};
} // namespace

TEST_F (QuitRequest, TheMainWindowWaitsForARunningUpgradeStepBeforeQuitting)
{
    ORDO_REQUIRE_DISPLAY();
    MainApp app;
    MainApp::MainWindow window ("Tastrobox Vint Ordo V1.18", *context);
    ASSERT_NE (window.getPeer(), nullptr);

    {
        const orlo::UpgradeStepGuard runningStep;
        // The close box of the title bar, as the window manager reports it, then Escape.
        window.getPeer()->handleUserClosingWindow();
        window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_FALSE (quitRequested()) << "the program quit in the middle of an upgrade step";
        EXPECT_TRUE (window.isVisible());
    }

    runLoopUntilQuitRequested();
    EXPECT_TRUE (quitRequested()) << "the quit was lost instead of waiting for the step";
}

TEST_F (QuitRequest, WithoutARunningStepTheCloseBoxQuitsAtOnce)
{
    ORDO_REQUIRE_DISPLAY();
    MainApp app;
    MainApp::MainWindow window ("Tastrobox Vint Ordo V1.18", *context);
    ASSERT_NE (window.getPeer(), nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // the window settles (size pins)

    window.getPeer()->handleUserClosingWindow();
    EXPECT_TRUE (quitRequested());
}
