/*
 * Drives the real wizard through its five step buttons while ports, dialogs and firmware source
 * are scripted. The fixture builds the wizard inside a dialog window, walks it to a wanted step,
 * and lets a test read the current step, the enabled buttons and the window title. Messages,
 * choosers and pauses go into one shared log, and sent MIDI goes into the fake ports' own record.
 * Steps can wait on a thread of their own, so tests that look into a running step press the button
 * directly and hold the step with events. The wizard must be destroyed before the ports, because
 * its closing still sends to them.
 */
#include "WizardTestSupport.h"

#include "upgrader/wizard/DeviceSelectComponent.h"
#include "upgrader/wizard/FirmwareSelectComponent.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include "support/MessageLoop.h"
#include <gtest/gtest.h>

using namespace wizardtest;

namespace
{
/** A chooser answer: pick this item (when there is one) and confirm, or cancel with 0. */
std::function<int (juce::Component&)> pick (int index, int result = 1)
{
    // Captured by value, because the returned function is stored and runs after pick has returned.
    return [index, result] (juce::Component& chooser)
    {
        // For another kind of chooser the cast gives null: its preselected item stays and only the
        // result is passed on.
        if (auto* devices = dynamic_cast<orlo::DeviceSelectComponent*> (&chooser))
            devices->getPortList().setSelectedItemIndex (index, juce::sendNotificationSync);
        return result;
    };
}

// The bytes follow i * 7 modulo 256, so byte 37 is 259 - 256 = 3. Returning the file lets a
// scripted file chooser write and answer in one expression.
juce::File writeImage (const juce::File& file, int size)
{
    juce::MemoryBlock bytes ((size_t) size);
    for (int i = 0; i < size; ++i)
        static_cast<uint8_t*> (bytes.getData())[i] = (uint8_t) (i * 7);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// A test calls open before anything else. It may open several wizards in turn, provided that it
// calls TearDown between them.
class Wizard : public ::testing::Test
{
protected:
    void open (juce::StringArray inputs, juce::StringArray outputs, int productCode = 143, bool serverMode = true,
               bool testMode = false)
    {
        fakePorts = std::make_unique<ScopedFakePorts> (std::move (inputs), std::move (outputs));
        auto scriptedDialogs = std::make_unique<ScriptedDialogs> (log);
        auto scriptedSource = std::make_unique<ScriptedFirmwareSource>();
        // The wizard takes both objects over, so plain pointers are kept for scripting them; they
        // are valid only until the wizard is destroyed.
        dialogs = scriptedDialogs.get();
        source = scriptedSource.get();
        wizard = std::make_unique<orlo::FirmwareUpgradeComponent> (
            orlo::WizardSettings { productCode, serverMode, testMode }, *fakePorts->ports, std::move (scriptedDialogs),
            std::move (scriptedSource));
        host = std::make_unique<juce::DialogWindow> ("Firmware Upgrade", juce::Colours::lightgrey, true, false);
        // The window does not own the wizard and has to let go of it before the wizard is
        // destroyed. The second argument fits the window to the wizard's size.
        host->setContentNonOwned (wizard.get(), true);
    }

    // Loops over cases call this by hand and the framework calls it once more at the end, so it
    // has to work when everything is already gone.
    void TearDown() override
    {
        if (host != nullptr)
            host->clearContentComponent();
        // Before the ports: destroying the wizard resets bootloader outputs through them.
        wizard.reset();
        host.reset();
        fakePorts.reset();
    }

    // Runs the step to its end, so its effects can be checked on the next line.
    void click (int step) { runStep (*wizard, step); }

    // One digit per step from left to right: "01110" means that steps 1 to 3 can be clicked while
    // 0 and 4 cannot.
    juce::String enabledButtons()
    {
        juce::String enabled;
        for (int i = 0; i < orlo::wizard::stepCount; ++i)
            enabled << (wizard->getStepButton (i).isEnabled() ? "1" : "0");
        return enabled;
    }

    /** Connect to the simulated normal-mode port and walk on to the given completed step. */
    void reachStep (int step)
    {
        // Row 0 has to be a port that Connect recognises, or the walk stops at once.
        dialogs->onChooser = pick (0);
        click (0);
        if (step >= 1)
            click (1);
        if (step >= 2)
        {
            // Activate takes row 1, so a test that goes to step 2 lists the bootloader port second
            // among its inputs and also offers it as an output.
            dialogs->onChooser = pick (1);
            click (2);
        }
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ (wizard->getCurrentStep(), step);
        // Cleared so that a test sees only the dialogs and pauses of its own steps. The chooser
        // script stays as last set.
        log->shown.clear();
        log->pausedMilliseconds = 0;
    }

    // Shared with the scripted dialogs and kept when a wizard is destroyed, so loops over cases
    // have to clear its entries themselves.
    std::shared_ptr<DialogLog> log = std::make_shared<DialogLog>();
    std::unique_ptr<ScopedFakePorts> fakePorts;
    ScriptedDialogs* dialogs = nullptr;
    ScriptedFirmwareSource* source = nullptr;
    std::unique_ptr<orlo::FirmwareUpgradeComponent> wizard;
    std::unique_ptr<juce::DialogWindow> host;
    juce::TemporaryFile tempImage { ".bin" };
};
} // namespace

TEST_F (Wizard, StartsWithOnlyConnectEnabledAndTheTextsOfItsMode)
{
    open ({}, {}, 143, false);

    EXPECT_EQ (enabledButtons(), "10000");
    // -1 stands for no completed step; Connect is step 0.
    EXPECT_EQ (wizard->getCurrentStep(), -1);
    EXPECT_EQ (wizard->getProgress(), 0.0);
    EXPECT_EQ (wizard->getStatusLabel().getText(), "Upgrade Progress");
    EXPECT_EQ (wizard->getLocalBounds(), juce::Rectangle<int> (0, 0, 514, 464));
    // With the server mode off the fourth button loads a file; with it on, the same button reads
    // "Select Version".
    EXPECT_EQ (wizard->getStepButton (3).getButtonText(), "Load File");
    EXPECT_EQ (wizard->getStepButton (3).getBounds(), juce::Rectangle<int> (305, 92, 90, 20));
    EXPECT_EQ (wizard->getStepTextLabel (4).getText(), "Click \"Upgrade\" to start the file upload process.");
    EXPECT_EQ (wizard->getStepTextLabel (4).getBounds(), juce::Rectangle<int> (93, 410, 407, 50));
}

TEST_F (Wizard, ConnectRecognisesTheProductOrExplainsWhyNot)
{
    struct Case
    {
        const char* input;
        bool confirmed;
        bool testMode;
        int step;
        int productCode;
        const char* shownAfterChooser;
        const char* title;
    };
    // The wizard opens with code 142. A recognised name replaces it, a rejected port leaves 2000,
    // and cancelling keeps 142. Test mode accepts an unknown synth under the code it already has,
    // so the title names that product.
    const Case cases[] = {
        { "Tastrobox 8 Vint", true, false, 0, 145, "", "Firmware Upgrade: Tastrobox 8 Vint" },
        { "MIDIIN2 (Orlo firmware upgrade)", true, false, -1, 2000,
          "info|Firmware Upgrade|It looks like your device is already in firmware upgrade mode. \nPlease turn off "
          "and turn on the device and try again.",
          "Firmware Upgrade" },
        { "Some Synth", true, false, -1, 2000,
          "info|Firmware Upgrade|This device is not able to be upgraded by this software.", "Firmware Upgrade" },
        { "Some Synth", true, true, 0, 142, "", "Firmware Upgrade: Tastrobox 4 Vint" },
        { "Tastrobox 8 Vint", false, false, -1, 142, "", "Firmware Upgrade" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        open ({ c.input }, {}, 142, true, c.testMode);
        dialogs->onChooser = pick (0, c.confirmed ? 1 : 0);

        click (0);

        EXPECT_EQ (wizard->getCurrentStep(), c.step);
        EXPECT_EQ (wizard->getProductCode(), c.productCode);
        EXPECT_EQ (wizard->getProduct().getCode(), c.productCode);
        EXPECT_EQ (log->shown[0], "chooser|Choose Your Orlo Device");
        // A juce::StringArray gives an empty string past its end, so an expected "" also covers
        // the case that nothing followed the chooser.
        EXPECT_EQ (log->shown[1], c.shownAfterChooser);
        EXPECT_EQ (host->getName(), c.title);
        EXPECT_EQ (log->pausedMilliseconds, 0);
        EXPECT_EQ (enabledButtons(), c.step == 0 ? "11000" : "10000");

        TearDown();
        log->shown.clear();
    }
}

TEST_F (Wizard, ConnectWithoutAnyInputWaitsFiveTimesCountingInTheTitle)
{
    open ({}, {});
    juce::StringArray titles;
    // The title is read while the chooser is open. One entry ending in "(5)" shows that all five
    // waits came before it and that the chooser opened only once.
    dialogs->onChooser = [&] (juce::Component& chooser)
    {
        titles.add (host->getName());
        EXPECT_EQ (dynamic_cast<orlo::DeviceSelectComponent&> (chooser).getPortList().getNumItems(), 0);
        return 1;
    };

    click (0);

    // Five waits that add up to 5000 ms in the log.
    EXPECT_EQ (log->pausedMilliseconds, 5000);
    EXPECT_EQ (titles, juce::StringArray ({ "Firmware Upgrade: (5)" }));
    EXPECT_EQ (wizard->getDeviceName(), "");
    // Confirming an empty list gives an empty name, which is handled like a device that cannot be
    // upgraded.
    EXPECT_EQ (log->shown[1], "info|Firmware Upgrade|This device is not able to be upgraded by this software.");
    EXPECT_EQ (wizard->getCurrentStep(), -1);
}

TEST_F (Wizard, EraseSendsTheUpgradeModeRequestOnTheChosenPortOnly)
{
    struct Case
    {
        juce::StringArray outputs, unopenable;
        int step;
        juce::StringArray sent;
    };
    // The first case has another output in front, so sending to the first one would show. A name
    // that differs in case and a port that does not open both leave the wizard at step 0 with
    // nothing sent.
    const Case cases[] = {
        { { "Other", vint5Port }, {}, 1, { vint5Port + ": F0 1D 03 01 0F 00 7F 7F F7", vint5Port + ": 8F 7F 7F" } },
        { { "Other", "tastrobox 5 vint" }, {}, 0, {} },
        { { vint5Port }, { vint5Port }, 0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputs.joinIntoString (","));
        open ({ vint5Port }, c.outputs);
        // Set after open, which builds new fake ports for each case.
        fakePorts->ports->unopenable = c.unopenable;
        reachStep (0);

        click (1);

        EXPECT_EQ (wizard->getCurrentStep(), c.step);
        EXPECT_EQ (FakePorts::linesOf (*fakePorts->ports->sent), c.sent);
        // The pauses belong to a request that was sent; when no output can be used, the step ends
        // without waiting.
        EXPECT_EQ (log->pausedMilliseconds, c.step == 1 ? 1350 : 0);
        EXPECT_EQ (enabledButtons(), c.step == 1 ? "11100" : "11000");
        TearDown();
    }
}

TEST_F (Wizard, ActivateOpensOnlyTheBootloaderPort)
{
    struct Case
    {
        const char* what;
        int pickIndex;
        int modalResult;
        bool testMode;
        juce::StringArray outputs;
        int step;
        const char* enabled;
        const char* shown;
    };
    // Each case connects and then runs Activate without Erase. An unsuccessful Activate leaves the
    // wizard at step 1, the step before it, and not at the step 0 it started from.
    const Case cases[] = {
        { "cancelled", 1, 0, false, { bootloaderPort }, 1, "11100", "" },
        { "normal port",
          0,
          1,
          false,
          { vint5Port },
          1,
          "11100",
          "warning|Step 3|Please select the unit \"Orlo firmware upgrade\"" },
        { "bootloader", 1, 1, false, { bootloaderPort }, 2, "01110", "" },
        { "no bootloader output",
          1,
          1,
          false,
          {},
          1,
          "11100",
          "info|Midi Device|Could not open the selected MIDI input device: Orlo firmware upgrade" },
        { "test mode takes any port", 0, 1, true, { vint5Port }, 2, "01110", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open ({ vint5Port, bootloaderPort }, c.outputs, 143, true, c.testMode);
        reachStep (0);
        // Replaces the answer that reachStep left behind, so it has to be set after the walk.
        dialogs->onChooser = [&] (juce::Component& chooser)
        {
            // Going back is not offered while the port is being chosen.
            EXPECT_EQ (enabledButtons(), "00100");
            return pick (c.pickIndex, c.modalResult) (chooser);
        };

        click (2);

        EXPECT_EQ (wizard->getCurrentStep(), c.step);
        EXPECT_EQ (enabledButtons(), c.enabled);
        EXPECT_EQ (log->shown[1], c.shown);
        // The pause comes in each case, the cancelled one included, so it does not depend on the
        // answer.
        EXPECT_EQ (log->pausedMilliseconds, 500);
        // The handler exists even when no port was opened, so its state can be asked after a
        // refusal too.
        ASSERT_NE (wizard->getHandler(), nullptr);
        EXPECT_EQ (wizard->getHandler()->areDevicesOpen(), c.step == 2);
        TearDown();
    }
}

TEST_F (Wizard, SelectVersionSaysWhyTheCatalogueHasNothingThenOffersAFile)
{
    open ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    reachStep (2);
    // An empty optional is the answer of a user who cancels the file chooser.
    dialogs->onChooseFile = [] { return std::optional<juce::File>(); };

    click (3);

    EXPECT_EQ (source->fetches, 1);
    // An empty catalogue does not end the step: after the server's message the wizard still asks
    // for a local file.
    EXPECT_EQ (log->shown, juce::StringArray ({ "plain|Firmware Upgrade|The firmware server is currently unavailable.",
                                                "file|Choose The Firmware File|*.bin" }));
    EXPECT_EQ (wizard->getCurrentStep(), 2);
    // Activate left "01110"; after a Select Version without a choice, Erase is no longer offered.
    EXPECT_EQ (enabledButtons(), "00110");

    dialogs->onChooseFile = [this] { return std::optional<juce::File> (writeImage (tempImage.getFile(), 600)); };
    click (3);

    EXPECT_EQ (wizard->getCurrentStep(), 3);
    EXPECT_EQ (enabledButtons(), "00111");
    EXPECT_EQ (wizard->getHandler()->getFirmware().getSize(), 600u);
    EXPECT_EQ (wizard->getChosenFirmwareFile(), tempImage.getFile());

    // The chooser starts in the user's home, then where the last image was found; never at a file.
    dialogs->onChooseFile = [] { return std::optional<juce::File>(); };
    click (3);
    // One entry for each of the three clicks: the first was cancelled, so the second still starts
    // at home, and only the third starts in the folder of the image the second one chose.
    const std::vector<juce::File> starts { juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                           juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                           tempImage.getFile().getParentDirectory() };
    EXPECT_EQ (dialogs->fileChooserStarts, starts);
    EXPECT_EQ (wizard->getFirmwareFolder(), tempImage.getFile().getParentDirectory());
}

TEST_F (Wizard, SelectVersionFlashesTheDownloadedBytesOrSaysWhyNot)
{
    open ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    reachStep (2);

    // Only the scripted source decides whether a download succeeds; the sha256 in the list is not
    // checked against the bytes here.
    source->onFetch = [] (int code, juce::ValueTree& list)
    {
        EXPECT_EQ (code, 143);
        list = juce::ValueTree::fromXml ("<firmwares><a pid='143' name='V' version='1' fw='a.bin'/>"
                                         "<b pid='143' name='V' version='2' fw='b.bin' sha256='00'/></firmwares>");
        return juce::Result::ok();
    };
    dialogs->onChooser = [] (juce::Component& chooser)
    {
        // The second entry is chosen, so a wizard that kept to the preselected one would ask for
        // version 1.
        dynamic_cast<orlo::FirmwareSelectComponent&> (chooser).getVersionBox().setSelectedItemIndex (1);
        return 1;
    };

    juce::MemoryBlock image (1000);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = (char) (i * 13 + 5);

    juce::ValueTree downloaded;
    // Captured by reference below, so changing it changes the next download's answer. juce::Result
    // has no public default constructor, which is why it needs a first value.
    juce::Result outcome = juce::Result::fail (orlo::catalogueTexts::downloadFailed);
    source->onDownload = [&] (const juce::ValueTree& entry)
    {
        downloaded = entry;
        orlo::FirmwareDownload download;
        download.result = outcome;
        if (outcome.wasOk())
            download.image = image;
        return download;
    };

    // Both failures must leave the step unfinished and the handler without an image, so that no
    // part of a failed download can be written.
    for (const auto* text : { orlo::catalogueTexts::downloadFailed, orlo::catalogueTexts::checksumMismatch })
    {
        SCOPED_TRACE (text);
        log->shown.clear();
        outcome = juce::Result::fail (text);
        click (3);

        EXPECT_EQ (downloaded["version"].toString(), "2");
        EXPECT_EQ (log->shown,
                   juce::StringArray ("chooser|Firmware Version", "warning|Firmware Donwload|" + juce::String (text)));
        EXPECT_EQ (wizard->getCurrentStep(), 2);
        EXPECT_EQ (wizard->getHandler()->getFirmware().getSize(), 0u);
    }

    outcome = juce::Result::ok();
    click (3);

    EXPECT_EQ (wizard->getCurrentStep(), 3);
    const auto& loaded = wizard->getHandler()->getFirmware();
    ASSERT_EQ (loaded.getSize(), 1000u);
    EXPECT_EQ (juce::MemoryBlock (loaded.getData(), loaded.getSize()), image)
        << "the bytes to be written are not the bytes the download checked";
    // A default juce::File means that the image was handed over in memory, so what is written is
    // what was checked, not a later copy on disk.
    EXPECT_EQ (loaded.getFile(), juce::File()) << "the image was read back from a file";
}

TEST_F (Wizard, EachConnectGivesTheBootloaderLinkItsProduct)
{
    open ({ vint5Port, bootloaderPort, "Tastrobox 3 Vint" }, { vint5Port, bootloaderPort, "Tastrobox 3 Vint" });
    reachStep (2);
    ASSERT_NE (wizard->getHandler(), nullptr);
    EXPECT_EQ (wizard->getHandler()->getProductCode(), 143);

    // The handler from the first Connect still exists, so the second one has to pass its product
    // on. The erase request depends on that product, and the bootloader refuses one meant for
    // another.
    dialogs->onChooser = pick (2);
    click (0);

    EXPECT_EQ (wizard->getProductCode(), 141);
    EXPECT_EQ (wizard->getHandler()->getProductCode(), 141) << "the link would erase for the first keyboard";
}

TEST_F (Wizard, ClicksWhileAStepRunsDoNothingAndTheWindowGoesOn)
{
    open ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    reachStep (2);

    // The catalogue answers slowly: the step waits on its own thread.
    juce::WaitableEvent fetching, answer;
    // Tells the test that the fetch has begun, then holds it until the test answers. The limit
    // keeps a failing test from blocking for ever.
    source->onFetch = [&] (int, juce::ValueTree&)
    {
        fetching.signal();
        answer.wait (10000);
        return juce::Result::fail ("The firmware server is currently unavailable.");
    };

    // Pressed directly, because click would return only after the step had ended.
    wizard->buttonClicked (&wizard->getStepButton (3));
    // Blocks the message thread without pumping messages, so it succeeds only if the fetch runs on
    // another thread.
    ASSERT_TRUE (fetching.wait (10000));
    EXPECT_TRUE (wizard->isStepRunning());

    // The message thread is free: the window handles its messages while the step waits.
    bool handled = false;
    juce::MessageManager::callAsync ([&handled] { handled = true; });
    for (int i = 0; i < 500 && ! handled; ++i)
        ordo::test::runMessageLoop (2);
    EXPECT_TRUE (handled);

    // Presses all the buttons, the running step's own included. They must be dropped and not
    // queued: the single fetch and the two log entries below would otherwise grow.
    for (int step = 0; step < orlo::wizard::stepCount; ++step)
        wizard->buttonClicked (&wizard->getStepButton (step));
    // Given only after the clicks, so the step is certain to be running while they arrive.
    answer.signal();
    ASSERT_TRUE (waitForStep (*wizard));

    EXPECT_EQ (source->fetches, 1);
    EXPECT_EQ (log->shown, juce::StringArray ({ "plain|Firmware Upgrade|The firmware server is currently unavailable.",
                                                "file|Choose The Firmware File|*.bin" }))
        << "another step ran beside the running one";
    EXPECT_FALSE (wizard->isStepRunning());
    EXPECT_EQ (wizard->getCurrentStep(), 2);
}

TEST_F (Wizard, ACloseDuringAStepIsRefusedOrKeptForItsEndWhenTheStepOnlyPauses)
{
    // Counts the closes the wizard itself asks of its window, which is how a close that was kept
    // comes true.
    struct CountingWindow : juce::DialogWindow
    {
        CountingWindow()
            : DialogWindow ("Firmware Upgrade", juce::Colours::lightgrey, true, false)
        {
        }
        void closeButtonPressed() override { ++closes; }
        int closes = 0;
    };

    open ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    // The wizard moves to the counting window, so the fixture's own window has to let go of it
    // first.
    host->clearContentComponent();
    CountingWindow window;
    window.setContentNonOwned (wizard.get(), true);
    EXPECT_TRUE (wizard->mayClose());

    // Connect waits for the user: a close then is refused, and forgotten.
    dialogs->onChooser = [&] (juce::Component& chooser)
    {
        // mayClose does more than answer: during a step that only pauses, it also remembers that a
        // close was wanted. While a chooser is open it just refuses, as the count after this step
        // shows.
        EXPECT_FALSE (wizard->mayClose());
        return pick (0) (chooser);
    };
    click (0);
    EXPECT_EQ (window.closes, 0);

    // Erase pauses after its request: a close then comes true as the step ends.
    juce::WaitableEvent pausing, goOn;
    // Holds the step inside its pause, so the close is asked for at a known moment.
    dialogs->onPause = [&]
    {
        pausing.signal();
        goOn.wait (10000);
    };
    wizard->buttonClicked (&wizard->getStepButton (1));
    ASSERT_TRUE (pausing.wait (10000));
    EXPECT_FALSE (wizard->mayClose());
    EXPECT_EQ (window.closes, 0);
    goOn.signal();
    ASSERT_TRUE (waitForStep (*wizard));
    // Exactly one close, made as the step ends and not when it was asked for.
    EXPECT_EQ (window.closes, 1);
    EXPECT_EQ (wizard->getCurrentStep(), 1) << "the step ended as it would have";
    // The local window goes out of scope before the fixture destroys the wizard, so it has to let
    // go here.
    window.clearContentComponent();
}

TEST_F (Wizard, AFailedFetchWithEntriesIsReportedWithoutWaiting)
{
    open ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    reachStep (2);
    // A failure that still brings entries differs from an empty catalogue: the message is shown
    // without waiting for its answer, and no file chooser follows.
    source->onFetch = [] (int, juce::ValueTree& list)
    {
        list.appendChild (juce::ValueTree ("fw"), nullptr);
        return juce::Result::fail ("Error connecting to server");
    };

    click (3);

    EXPECT_EQ (log->shown, juce::StringArray ({ "async plain|Firmware Upgrade|Error connecting to server" }));
    EXPECT_EQ (wizard->getCurrentStep(), 2);
}

TEST_F (Wizard, AFailedUpgradeIsReportedAndTheWizardStartsOver)
{
    open ({ vint5Port, bootloaderPort }, { vint5Port, bootloaderPort });
    reachStep (2);
    dialogs->onChooseFile = [this] { return std::optional<juce::File> (writeImage (tempImage.getFile(), 600)); };
    // Switches from the server to file mode, so Select Version goes straight to the file chooser.
    wizard->keyPressed (juce::KeyPress ('m'));
    click (3);
    ASSERT_EQ (wizard->getCurrentStep(), 3);
    // Closes the link without the wizard's knowledge, so the upgrade fails at its start although
    // step 3 is complete.
    wizard->getHandler()->closeDevices();
    log->shown.clear();
    log->pausedMilliseconds = 0;

    juce::String enabledDuringBox;
    // Reads the buttons while the error box is open: nothing may be clicked until it has been
    // answered.
    dialogs->onMessage = [&] { enabledDuringBox = enabledButtons(); };
    click (4);

    EXPECT_EQ (log->shown, juce::StringArray ({ "warning|Firmware Upgrade Error|No MIDI input device is open" }));
    EXPECT_EQ (enabledDuringBox, "00000");
    EXPECT_EQ (wizard->getCurrentStep(), -1);
    EXPECT_EQ (enabledButtons(), "10000");
    EXPECT_EQ (wizard->getProgress(), 0.0);
    EXPECT_EQ (wizard->getStatusLabel().getText(), "Firmware Upgrade");
    EXPECT_EQ (wizard->getDeviceName(), "");
    EXPECT_EQ (wizard->getUpgradePortName(), "");
    // The log only adds pauses up, so this checks the total of 1700 ms and not their order.
    EXPECT_EQ (log->pausedMilliseconds, 800 + 300 + 600);
    EXPECT_EQ (wizard->getHandler()->getFirmware().getSize(), 600u) << "the image stays for another try";
}

TEST_F (Wizard, KeysToggleModesInTheTitleAndConnectRestoresTheServerMode)
{
    open ({ vint5Port }, {});

    wizard->keyPressed (juce::KeyPress ('t'));
    EXPECT_TRUE (wizard->isTestMode());
    // The dot marks test mode and "[M]" marks file mode.
    EXPECT_EQ (host->getName(), "Firmware Upgrade.");

    // The capital letter with shift works like the small one.
    wizard->keyPressed (juce::KeyPress ('M', juce::ModifierKeys::shiftModifier, 'M'));
    EXPECT_FALSE (wizard->isServerMode());
    EXPECT_EQ (host->getName(), "Firmware Upgrade. [M]");
    // The key changes the mode but not the button, which keeps the text of the mode the wizard was
    // opened in.
    EXPECT_EQ (wizard->getStepButton (3).getButtonText(), "Select Version");

    // T only shows the test mode; the file mode mark comes back with the next M.
    wizard->keyPressed (juce::KeyPress ('t'));
    EXPECT_EQ (host->getName(), "Firmware Upgrade");

    wizard->keyPressed (juce::KeyPress (juce::KeyPress::F1Key));
    EXPECT_EQ (
        log->shown.strings.getLast(),
        "plain|\n \nOrlo Firmware Upgrader\n\nV1.27  Build 65|Copyright (c) 2009-2026 Orlotech Sound. All rights "
        "reserved.");

    dialogs->onChooser = pick (0, 0);
    // Connect restores the server mode even when its chooser is cancelled, so a file mode set by
    // key does not outlast the next attempt.
    click (0);
    EXPECT_TRUE (wizard->isServerMode());
}

TEST_F (Wizard, F1DuringAStepOpensTheAboutBoxOnlyOnceTheStepHasEnded)
{
    open ({ vint5Port }, { vint5Port });
    juce::StringArray shownDuringStep;
    dialogs->onChooser = [&] (juce::Component& chooser)
    {
        // The key arrives while the chooser is open, that is, inside the step. The log is copied
        // straight away, before a postponed box could be added.
        wizard->keyPressed (juce::KeyPress (juce::KeyPress::F1Key));
        shownDuringStep = log->shown;
        return pick (0) (chooser);
    };

    click (0);

    EXPECT_EQ (shownDuringStep.joinIntoString ("/"), "chooser|Choose Your Orlo Device")
        << "no box may run inside a step";
    EXPECT_EQ (wizard->getCurrentStep(), 0) << "the step ends as it would have without the key";
    // The chooser and then the about box: the request was kept and carried out after the step.
    ASSERT_EQ (log->shown.size(), 2);
    EXPECT_TRUE (log->shown[1].contains ("Orlo Firmware Upgrader"));

    log->shown.clear();
    dialogs->onChooser = pick (0);
    // A second Connect without the key shows that the kept request was used up.
    click (0);
    EXPECT_EQ (log->shown.joinIntoString ("/"), "chooser|Choose Your Orlo Device")
        << "a key pressed once opens one box";
}

TEST_F (Wizard, ClosingResetsEveryBootloaderOutputEvenWithoutAnyStep)
{
    open ({}, { "2- Orlo firmware upgrade", vint5Port, "orlo firmware upgrade", bootloaderPort });
    auto sent = fakePorts->ports->sent;

    // Detached before the wizard is destroyed, as in TearDown, which later finds the wizard
    // already gone and skips it.
    host->clearContentComponent();
    wizard.reset();

    juce::StringArray ports;
    const auto lines = FakePorts::linesOf (*sent);
    // Many messages per port shrink to one name each, cut at the first colon; this works because
    // none of these port names contains one.
    for (const auto& line : lines)
        ports.addIfNotAlreadyThere (line.upToFirstOccurrenceOf (":", false, false));
    // A number in front of the bootloader's name does not matter, while a different case does. The
    // keyboard's normal port is left alone.
    EXPECT_EQ (ports, juce::StringArray ("2- Orlo firmware upgrade", "Orlo firmware upgrade"));
    // Outputs are reset in list order, and each reset begins with the lead-in message.
    EXPECT_EQ (lines[0], "2- Orlo firmware upgrade: 8F 7F 7F");
}
