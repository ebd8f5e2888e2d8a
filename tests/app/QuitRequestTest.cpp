/*
 * Checks that closing the main window ends the program at once when it is idle, but only after the
 * current step when a firmware upgrade is at work. The tests drive real windows through short runs
 * of the message loop, while a ModalScript answers the modal windows one after the other. Whether
 * the program is quitting is read from the message manager's stop flag.
 */
#include "app/MainApp.h"
#include "editor/ContentComponent.h"
#include "editor/EditorTestEnvironment.h"
#include "support/MessageLoop.h"
#include "support/ModalScript.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

namespace
{
class QuitRequest : public editortest::EditorTest
{
protected:
    static bool quitRequested() { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }

    static void runLoopUntilQuitRequested()
    {
        for (int i = 0; i < 200 && ! quitRequested(); ++i)
            ordo::test::runMessageLoop (10);
    }
};
} // namespace

TEST_F (QuitRequest, TheMainWindowWaitsForARunningUpgradeStepBeforeQuitting)
{
    ORDO_REQUIRE_DISPLAY();
    MainApp app;
    MainApp::MainWindow window ("Tastrobox Vint Ordo V1.18", *context);
    ASSERT_NE (window.getPeer(), nullptr);
    auto* panel = dynamic_cast<ContentComponent*> (window.getContentComponent());
    ASSERT_NE (panel, nullptr);

    using ordo::test::currentlyModal;
    // The script recognises each window by the title of the component that is modal at that
    // moment.
    auto modalNamed = [] (const juce::String& name)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal->getName() == name;
    };
    // Both start with the failing value, so a script that never reaches the device chooser cannot
    // pass the test.
    bool quitDuringStep = true, stepWasRunning = false;
    // Becomes null if the wizard is deleted, which the chooser step checks before asking it
    // anything.
    juce::Component::SafePointer<orlo::FirmwareUpgradeComponent> wizard;

    ordo::test::ModalScript script ({
        { "the warning box", [&] { return modalNamed (orlo::upgradeTexts::warningTitle); },
          [] { ordo::test::findButton (*currentlyModal<juce::AlertWindow>(), "OK")->triggerClick(); } },
        { "the wizard", [&] { return modalNamed (orlo::upgradeTexts::wizardTitle); },
          [&]
          {
              wizard = dynamic_cast<orlo::FirmwareUpgradeComponent*> (
                  currentlyModal<juce::DialogWindow>()->getContentComponent());
              // triggerClick only posts the click, so this script step returns before the chooser
              // opens.
              wizard->getStepButton (orlo::wizard::connectStep).triggerClick();
          } },
        { "the device chooser of the running Connect step",
          [&] { return modalNamed (orlo::upgradeTexts::chooseDeviceTitle); },
          [&]
          {
              stepWasRunning = wizard != nullptr && wizard->isStepRunning();
              // The close box of the title bar, as the window manager reports it, then Escape.
              window.getPeer()->handleUserClosingWindow();
              window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
              // Read before the chooser is closed: closing it ends the step, and then the quit may
              // go ahead.
              quitDuringStep = quitRequested();
              currentlyModal<juce::DialogWindow>()->closeButtonPressed(); // cancels the chooser: the step ends
          } },
    });

    panel->startFirmwareUpgrade();
    // At most 1000 runs of 10 ms, about ten seconds; a quit or a script that gave up ends the wait
    // sooner.
    for (int i = 0; i < 1000 && ! quitRequested() && ! script.gaveUp; ++i)
        ordo::test::runMessageLoop (10);

    EXPECT_FALSE (script.gaveUp) << "still waiting for " << script.waitingFor();
    EXPECT_TRUE (stepWasRunning);
    EXPECT_FALSE (quitDuringStep) << "the program quit in the middle of an upgrade step";
    EXPECT_TRUE (quitRequested()) << "the quit was lost instead of waiting for the step";
}

TEST_F (QuitRequest, WithoutARunningStepTheCloseBoxQuitsAtOnce)
{
    ORDO_REQUIRE_DISPLAY();
    MainApp app;
    MainApp::MainWindow window ("Tastrobox Vint Ordo V1.18", *context);
    ASSERT_NE (window.getPeer(), nullptr);
    ordo::test::runMessageLoop (300); // the window settles (size pins)

    window.getPeer()->handleUserClosingWindow();
    EXPECT_TRUE (quitRequested());
}
