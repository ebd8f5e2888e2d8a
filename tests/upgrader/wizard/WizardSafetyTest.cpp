/*
 * Interrupts the upgrade wizard at awkward moments and checks that nothing is sent, loaded or
 * closed that should not be. Step tests run the component directly with scripted dialogs. Window
 * tests open it through its launcher, and some of them let a ModalScript act on whichever window
 * is innermost. Tests with the catalogue server use real requests, some of them stalled, so that a
 * close, a quit or a destruction meets a waiting step. Since steps outlast the click that starts
 * them, the tests run the message loop until a flag, a request count or the step's end tells them
 * to go on.
 */
#include "WizardTestSupport.h"

#include "support/ModalScript.h"
#include "upgrader/catalogue/CatalogueServerFixture.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"
#include "upgrader/wizard/WizardLauncher.h"

#include "support/MessageLoop.h"
#include <gtest/gtest.h>

using namespace wizardtest;
using ordo::test::currentlyModal;
using ordo::test::ModalScript;

namespace
{
orlo::FirmwareUpgradeComponent* wizardIn (juce::DialogWindow* window)
{
    // A null window, an empty one and one with other content, such as a device chooser, all give
    // nullptr.
    return window != nullptr ? dynamic_cast<orlo::FirmwareUpgradeComponent*> (window->getContentComponent()) : nullptr;
}

/** The wizard of the innermost modal loop, when that loop is the wizard's own window. */
orlo::FirmwareUpgradeComponent* modalWizard()
{
    return wizardIn (currentlyModal<juce::DialogWindow>());
}

/** What the window manager does when the user clicks the close box of a window's title bar. */
void closeFromTitleBar (juce::Component& window)
{
    // A component that is not on the desktop has no peer, and then nothing happens.
    if (auto* peer = window.getPeer())
        peer->handleUserClosingWindow();
}

/** Runs the message loop until the flag is set or the script gave up. */
void runLoopUntil (const ModalScript& script, const bool& flag)
{
    // The flag is a reference because a callback sets it while the message loop runs. The loop
    // also ends when the script gives up, so callers check both outcomes afterwards.
    while (! flag && ! script.gaveUp)
        ordo::test::runMessageLoop (10);
}

/** The wizard with scripted dialogs and catalogue, on fake ports, as the step tests build it. */
struct ScriptedWizard
{
    ScriptedWizard()
        : ports ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort })
    {
        auto scriptedDialogs = std::make_unique<ScriptedDialogs> (log);
        auto scriptedSource = std::make_unique<ScriptedFirmwareSource>();
        // The plain pointers are taken before the moves below empty the unique pointers. They
        // serve to change the script later and must not be used once the wizard is gone.
        dialogs = scriptedDialogs.get();
        source = scriptedSource.get();
        wizard = std::make_unique<orlo::FirmwareUpgradeComponent> (
            orlo::WizardSettings { 143, true }, *ports.ports, std::move (scriptedDialogs), std::move (scriptedSource));
    }

    void click (int step) { runStep (*wizard, step); }

    // The order of the members matters: the wizard comes last and is therefore destroyed first,
    // while the ports it was given still exist.
    ScopedFakePorts ports;
    std::shared_ptr<DialogLog> log = std::make_shared<DialogLog>();
    ScriptedDialogs* dialogs = nullptr;
    ScriptedFirmwareSource* source = nullptr;
    std::unique_ptr<orlo::FirmwareUpgradeComponent> wizard;
};
} // namespace

TEST (WizardSafety, CancellingTheVersionChooserDownloadsNothingAndLeavesTheStepOpen)
{
    ScriptedWizard w;
    w.source->onFetch = [] (int, juce::ValueTree& list)
    {
        // The entry matches the wizard's product 143 and names a file, so only the cancelled
        // chooser can keep the download from starting.
        list = juce::ValueTree::fromXml ("<firmwares><a pid='143' name='V' version='1' fw='a.bin'/></firmwares>");
        return juce::Result::ok();
    };
    int downloads = 0;
    w.source->onDownload = [&downloads] (const juce::ValueTree&)
    {
        ++downloads;
        return orlo::FirmwareDownload();
    };
    w.dialogs->onChooser = [] (juce::Component&) { return 0; }; // the chooser's close box or Escape

    w.click (3);

    // The chooser is the only thing shown: a cancel is not an error and brings up no warning box.
    EXPECT_EQ (w.log->shown, juce::StringArray ({ "chooser|Firmware Version" }));
    EXPECT_EQ (downloads, 0);
    EXPECT_EQ (w.wizard->getCurrentStep(), orlo::wizard::activateStep);
    EXPECT_EQ (w.wizard->getHandler()->getFirmware().getSize(), 0u);
    EXPECT_FALSE (w.wizard->isStepRunning());

    // The step can be taken again, and this time the chooser is confirmed.
    w.dialogs->onChooser = [] (juce::Component&) { return 1; };
    w.click (3);
    // The catalogue is fetched afresh for the second try, while the download count shows that only
    // the confirmed choice led to one.
    EXPECT_EQ (w.source->fetches, 2);
    EXPECT_EQ (downloads, 1);
}

// Adds nothing to its base, but googletest lists the tests under the name of this class.
class WizardWithCatalogue : public ordo::test::CatalogueServerTest
{
};

TEST_F (WizardWithCatalogue, AnEntryWithoutAFileIsRefusedWithTheDownloadBox)
{
    // With no file name, an address made from the server's root alone would fetch this page
    // successfully. It is over 3000 characters long (9 times 340 plus the tags), so it is no empty
    // answer that would be turned down for its size.
    server.serve ("index.html", "<html><body>" + juce::String::repeatedString ("Welcome! ", 340) + "</body></html>");
    server.serve ("firmware.xml",
                  juce::String ("<catalogue><firmware pid='143' name='Tastrobox 5 Vint' version='2.0'/></catalogue>"));

    const ScopedFakePorts ports ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    auto log = std::make_shared<DialogLog>();
    orlo::FirmwareUpgradeComponent wizard (orlo::WizardSettings { 143, true }, *ports.ports,
                                           std::make_unique<ScriptedDialogs> (log),
                                           orlo::createCatalogueFirmwareSource());

    runStep (wizard, orlo::wizard::firmwareStep);

    // The entry is still offered in the chooser; the refusal comes only after it has been picked.
    EXPECT_EQ (log->shown, juce::StringArray ({ "chooser|Firmware Version",
                                                "warning|Firmware Donwload|Could not download firmware file" }));
    EXPECT_EQ (wizard.getHandler()->getFirmware().getSize(), 0u) << "the root page was loaded as the image";
    EXPECT_EQ (wizard.getCurrentStep(), orlo::wizard::activateStep);
    // The whole entry is compared, so the request for firmware.xml does not count as one for the
    // root page.
    EXPECT_FALSE (server.requests().contains ("GET /"));
}

TEST (WizardWindow, TitleBarCloseIsRefusedWhileAStepRunsAndTakenAfterwards)
{
    ORDO_REQUIRE_DISPLAY();
    const ScopedFakePorts ports ({ vint5Port }, { vint5Port });

    // Becomes null when the window is deleted, so a window closed too early shows up as a failed
    // check below and not as a dangling pointer.
    juce::Component::SafePointer<juce::DialogWindow> wizardWindow;
    bool stayedOpenDuringStep = false, stepWasRunning = false;

    // Each entry has a label, a condition and an action, and they are worked through in order. The
    // close box is tried twice, first during the Connect step and then after it, and only the
    // second try may end the wizard.
    ModalScript script ({
        { "the wizard's window", [] { return modalWizard() != nullptr; },
          [&]
          {
              wizardWindow = currentlyModal<juce::DialogWindow>();
              // The click is posted, not run on the spot, so this action returns before the step
              // opens its chooser.
              modalWizard()->getStepButton (orlo::wizard::connectStep).triggerClick();
          } },
        { "the device chooser of the running Connect step",
          []
          {
              // The wizard sits in a DialogWindow as well, so the type is not enough and the title
              // has to tell the chooser apart.
              return currentlyModal<juce::DialogWindow>() != nullptr &&
                     currentlyModal<juce::DialogWindow>()->getName() == orlo::upgradeTexts::chooseDeviceTitle;
          },
          [&]
          {
              // The chooser is now the innermost modal window and modalWizard() would give
              // nullptr, hence the way through the stored window.
              stepWasRunning = wizardIn (wizardWindow)->isStepRunning();
              closeFromTitleBar (*wizardWindow);
              // The pointer is tested first, as the close may have deleted the window.
              stayedOpenDuringStep = wizardWindow != nullptr && wizardWindow->isVisible();
              currentlyModal<juce::DialogWindow>()->closeButtonPressed(); // cancels the chooser
          } },
        { "the wizard again, with no step running",
          [] { return modalWizard() != nullptr && ! modalWizard()->isStepRunning(); },
          [&] { closeFromTitleBar (*wizardWindow); } },
    });

    orlo::WizardLauncher launcher (*ports.ports);
    bool closed = false;
    launcher.openUpgrade (143, nullptr, false, true, [&closed] { closed = true; });
    runLoopUntil (script, closed);

    EXPECT_FALSE (script.gaveUp) << "still waiting for " << script.waitingFor();
    EXPECT_TRUE (script.finished());
    EXPECT_TRUE (stepWasRunning);
    EXPECT_TRUE (stayedOpenDuringStep) << "the title bar closed the wizard under its running step";
    EXPECT_TRUE (closed);
    EXPECT_FALSE (launcher.isOpen());
}

TEST (WizardWindow, DecliningTheWarningOpensNoWizardAndSendsNothing)
{
    ORDO_REQUIRE_DISPLAY();
    const ScopedFakePorts ports ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    bool wizardSeen = false;

    ModalScript script ({
        { "the warning box",
          [&]
          {
              // The condition is asked repeatedly while the script waits, so it also serves as a
              // watch for a wizard that opens ahead of the warning. Once set, the flag stays set.
              wizardSeen = wizardSeen || modalWizard() != nullptr;
              auto* box = currentlyModal<juce::AlertWindow>();
              return box != nullptr && box->getName() == orlo::upgradeTexts::warningTitle;
          },
          [] { ordo::test::findButton (*currentlyModal<juce::AlertWindow>(), "Cancel")->triggerClick(); } },
    });

    orlo::WizardLauncher launcher (*ports.ports);
    bool closed = false;
    // The third argument is true here and the warning comes first; the tests that pass false reach
    // the wizard directly. The callback is expected after a refusal too.
    launcher.openUpgrade (143, nullptr, true, true, [&closed] { closed = true; });
    runLoopUntil (script, closed);

    EXPECT_FALSE (script.gaveUp) << "still waiting for " << script.waitingFor();
    EXPECT_TRUE (closed);
    EXPECT_FALSE (wizardSeen);
    EXPECT_TRUE (ports.ports->sent->empty()) << "a declined upgrade reached the keyboard";
}

TEST (WizardWindow, ActionsWaitForTheRunningStepAndTheWindowOwnsTheWizard)
{
    ORDO_REQUIRE_DISPLAY();
    const ScopedFakePorts ports ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    auto log = std::make_shared<DialogLog>();
    // The step's thread signals the first event and then blocks on the second. Between the two the
    // step is certain to be running, and the test can act in the middle of it. The limit of 10000
    // ms keeps a failed handshake from hanging the test.
    juce::WaitableEvent pausing, goOn;
    // Held by pointer so that the test can destroy the launcher while its wizard is still open.
    // The dialogs refer to the log and the events, which are declared earlier and so outlive it.
    auto launcher = std::make_unique<orlo::WizardLauncher> (*ports.ports,
                                                            [&]
                                                            {
                                                                auto dialogs = std::make_unique<ScriptedDialogs> (log);
                                                                dialogs->onPause = [&]
                                                                {
                                                                    pausing.signal();
                                                                    goOn.wait (10000);
                                                                };
                                                                return dialogs;
                                                            });
    int runs = 0;
    launcher->whenNoStepRuns ([&runs] { ++runs; });
    EXPECT_EQ (runs, 1) << "no wizard, no step: at once";

    bool closed = false;
    launcher->openUpgrade (143, nullptr, false, true, [&closed] { closed = true; });
    auto* wizard = launcher->getWizard();
    ASSERT_NE (wizard, nullptr);
    launcher->whenNoStepRuns ([&runs] { ++runs; });
    EXPECT_EQ (runs, 2) << "a wizard between steps";

    // Erase pauses after its request: the action waits for the step's end.
    runStep (*wizard, orlo::wizard::connectStep);
    // Starts the step and returns while it runs, which leaves this thread free to wait for the
    // pause.
    wizard->buttonClicked (&wizard->getStepButton (orlo::wizard::eraseStep));
    ASSERT_TRUE (pausing.wait (10000));
    launcher->whenNoStepRuns ([&runs] { ++runs; });
    // The action has been taken in but not run. It raises the count to 3 only once the step has
    // ended.
    EXPECT_EQ (runs, 2);
    goOn.signal();
    ASSERT_TRUE (waitForStep (*wizard));
    EXPECT_EQ (runs, 3);

    // The launcher's end takes the open wizard with it, and its closing reset goes out.
    ports.ports->sent->clear();
    // The list of sent messages was just emptied, so what it holds after this call was sent by the
    // shutdown itself.
    launcher.reset();
    EXPECT_TRUE (FakePorts::linesOf (*ports.ports->sent).joinIntoString ("\n").contains ("Orlo firmware upgrade"));
    EXPECT_FALSE (closed) << "nothing is told after its owner has gone";
}

namespace
{
/** A window that only counts the closes asked of it. */
struct CountingWindow : juce::DialogWindow
{
    // The last argument keeps the window off the desktop, so it works without a display.
    CountingWindow()
        : DialogWindow ("Firmware Upgrade", juce::Colours::lightgrey, true, false)
    {
    }
    // Leaves the window as it is, so the count alone tells how often a close was asked for.
    void closeButtonPressed() override { ++closes; }
    int closes = 0;
};

/** Runs the message loop until the server has had this many requests; false if it never had. */
bool waitForRequests (const ordo::test::LoopbackHttpServer& server, int count)
{
    // Gives up after 5000 rounds of 2 ms, about ten seconds. The message loop has to keep turning
    // meanwhile, as the step may depend on it.
    for (int i = 0; i < 5000 && server.requests().size() < count; ++i)
        ordo::test::runMessageLoop (2);
    return server.requests().size() >= count;
}
} // namespace

// Holds a wizard whose catalogue fetch hangs. The tests start the fetch with startFetch() and then
// end it in different ways, with real time limits to show that the wait was really cut short.
class WizardWaitingForTheServer : public ordo::test::CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already use its server.
        CatalogueServerTest::SetUp();
        server.serve ("firmware.xml",
                      juce::String ("<catalogue><fw pid='143' name='Vint 5' version='2' fw='fw/x.bin'/></catalogue>"));
        // The document stalls after its first bytes, far longer than the test waits: only a
        // cancel can end the fetch in time. The default limits stay in force.
        stalling = std::make_unique<ordo::test::ScopedEnvironmentVariable> (
            orlo::firmwareServerVariable,
            server.faultyAddress (ordo::test::LoopbackHttpServer::Fault::stallMidBody, {}));
        wizard = std::make_unique<orlo::FirmwareUpgradeComponent> (orlo::WizardSettings { 143, true }, *ports.ports,
                                                                   std::make_unique<ScriptedDialogs> (log),
                                                                   orlo::createCatalogueFirmwareSource());
    }

    // Runs before the members are destroyed. If the test has already reset the wizard, the pointer
    // is empty and this does nothing.
    void TearDown() override { wizard.reset(); }

    /** Starts "Select Version" and returns once it waits for the stalled document. */
    void startFetch()
    {
        // Counts from the current total, because a test may start a second fetch. With 2 requests
        // already made, that one waits for 4. A failed ASSERT here leaves only this function, and
        // the calling test goes on.
        const auto before = server.requests().size();
        wizard->buttonClicked (&wizard->getStepButton (orlo::wizard::firmwareStep));
        ASSERT_TRUE (waitForRequests (server, before + 2)) << "the probe and the read of the document";
        // The count tells that the server has the request, not that the wizard is already waiting
        // for the rest of the body. The extra 100 ms let it get there.
        ordo::test::runMessageLoop (100);
        ASSERT_TRUE (wizard->isStepRunning());
    }

    const ScopedFakePorts ports { { vint5Port, bootloaderPort }, { vint5Port, bootloaderPort } };
    std::shared_ptr<DialogLog> log = std::make_shared<DialogLog>();
    std::unique_ptr<ordo::test::ScopedEnvironmentVariable> stalling;
    std::unique_ptr<orlo::FirmwareUpgradeComponent> wizard;
};

TEST_F (WizardWaitingForTheServer, ACloseEndsTheFetchAndTheWindowClosesAsTheStepEnds)
{
    CountingWindow window;
    // The fixture goes on owning the wizard; the window only shows it and is found by the wizard
    // as the one to close.
    window.setContentNonOwned (wizard.get(), true);
    startFetch();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Does more than answer: the refusal also cancels the fetch and is remembered, so the wizard
    // asks its window to close when the step ends.
    EXPECT_FALSE (wizard->mayClose()) << "the wizard went while its step still ran";
    ASSERT_TRUE (waitForStep (*wizard, 10000)) << "the close did not end the wait for the server";
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0);

    // Exactly one: the refused close is made good once, and neither forgotten nor repeated.
    EXPECT_EQ (window.closes, 1);
    EXPECT_TRUE (log->shown.isEmpty()) << "a box or a chooser for a wizard that is closing: "
                                       << log->shown.joinIntoString (", ");
    EXPECT_EQ (wizard->getCurrentStep(), orlo::wizard::activateStep);
    // Takes the wizard out of the window, so the step that follows runs without it.
    window.clearContentComponent();

    // The next step waits for the server again: the cancel was for the closed one only.
    server.serve ("firmware.xml", juce::String ("<catalogue/>"));
    // The wizard was built under the stalling address, yet this one takes effect, because the
    // variable is read when the step runs. It ends with the test body, before the fixture's own
    // setting, so the two are undone in reverse order.
    ordo::test::ScopedEnvironmentVariable plain (orlo::firmwareServerVariable, server.rootAddress());
    runStep (*wizard, orlo::wizard::firmwareStep);
    // An empty catalogue is a complete answer, so this message proves that the fetch ran to its
    // end. Index 0 is right because the closed step showed nothing.
    EXPECT_EQ (log->shown[0], juce::String ("plain|Firmware Upgrade|") + orlo::catalogueTexts::noMatches);
}

TEST_F (WizardWaitingForTheServer, QuittingOrDestroyingTheWizardDoesNotWaitForTheServer)
{
    startFetch();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Ends the wait without a window or a close request; the step still has to finish, and does so
    // without a message.
    wizard->abandonServerWait();
    ASSERT_TRUE (waitForStep (*wizard, 10000));
    EXPECT_TRUE (log->shown.isEmpty()) << log->shown.joinIntoString (", ");

    startFetch();
    // Destroyed in the middle of a fetch, with no cancel beforehand, so the destructor itself has
    // to end the wait.
    wizard.reset();
    // The clock has run since the first fetch was waiting, so the limit covers both endings and
    // the second start.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 15000.0)
        << "the default stall limit ended the waits, not the quit";
}

TEST (WizardWindow, HidingOrMinimisingTheWizardEndsNeitherItNorItsStep)
{
    ORDO_REQUIRE_DISPLAY();
    const ScopedFakePorts ports ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    auto log = std::make_shared<DialogLog>();
    juce::WaitableEvent pausing, goOn;
    // The erase step is held in onPause as long as goOn is not signalled, for 10000 ms at most.
    // The two waits of 300 ms below fit well within that, so the step cannot run on by itself
    // while the window is hidden.
    orlo::WizardLauncher launcher (*ports.ports,
                                   [&]
                                   {
                                       auto dialogs = std::make_unique<ScriptedDialogs> (log);
                                       dialogs->onPause = [&]
                                       {
                                           pausing.signal();
                                           goOn.wait (10000);
                                       };
                                       return dialogs;
                                   });
    bool closed = false;
    launcher.openUpgrade (143, nullptr, false, true, [&closed] { closed = true; });
    auto* wizard = launcher.getWizard();
    ASSERT_NE (wizard, nullptr);
    auto* window = wizard->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (window->isCurrentlyModal());

    runStep (*wizard, orlo::wizard::connectStep);
    wizard->buttonClicked (&wizard->getStepButton (orlo::wizard::eraseStep));
    ASSERT_TRUE (pausing.wait (10000));

    // The toolkit ends the modal state of a window that stops showing, minimised or hidden.
    window->setVisible (false);
    // The end of a modal state is reported through the message loop, so a wizard that wrongly
    // closed on it would do so only during this wait.
    ordo::test::runMessageLoop (300);
    EXPECT_TRUE (launcher.isOpen());
    // The same object, not a fresh wizard opened in place of the old one.
    EXPECT_EQ (launcher.getWizard(), wizard);
    EXPECT_TRUE (wizard->isStepRunning());
    EXPECT_FALSE (closed);

    window->setVisible (true);
    ordo::test::runMessageLoop (300);
    EXPECT_TRUE (window->isCurrentlyModal()) << "shown again, the wizard blocks the editor again";

    goOn.signal();
    ASSERT_TRUE (waitForStep (*wizard));
    EXPECT_EQ (wizard->getCurrentStep(), orlo::wizard::eraseStep) << "the step ended as it would have";

    // With no step running, the same window that survived being hidden now closes for good. The
    // loop allows about a second, 500 rounds of 2 ms, for the callback to arrive.
    window->closeButtonPressed();
    for (int i = 0; i < 500 && ! closed; ++i)
        ordo::test::runMessageLoop (2);
    EXPECT_TRUE (closed);
    EXPECT_FALSE (launcher.isOpen());
}
