#include "app/MainApp.h"

#include "app/AppIdentity.h"
#include "app/DisplayScale.h"
#include "app/EditorTypeface.h"
#include "app/PrivateRuntimeFolder.h"
#include "editor/RecoveryOffer.h"
#include "startup/ModelStartUp.h"
#include "startup/PortLayerChoice.h"

#if JUCE_LINUX
#include <cstdlib>
#include <unistd.h>
#endif

const juce::String MainApp::getApplicationName()
{
    return ordo::identity::applicationName;
}

const juce::String MainApp::getApplicationVersion()
{
    return juce::String ("V") + ordo::identity::versionNumber;
}

bool MainApp::moreThanOneInstanceAllowed()
{
#if JUCE_LINUX
    // The toolkit's lock here is one file under /var/tmp for all users, which the first user's
    // start keeps from every other user and which another user can hold to keep the editor from
    // starting: initialise takes a lock of the user's own instead (handOverToRunningInstance).
    return true;
#else
    // Windows' named mutex, the toolkit's lock there, belongs to the user's session.
    return false;
#endif
}

bool MainApp::handOverToRunningInstance()
{
#if JUCE_LINUX
    const auto user = ::getuid();
    const auto folder = ordo::privatefolder::find (std::getenv ("XDG_RUNTIME_DIR"), "/tmp", user);
    if (! folder.has_value())
        return false;

    instanceLock = std::make_unique<ordo::InstanceLock> (*folder, user);
    switch (instanceLock->outcome())
    {
        case ordo::InstanceLock::Outcome::heldByRunningInstance:
            // Whether the running instance took it or not, a second editor over the same settings
            // file and the same keyboard is not started.
            ordo::InstanceChannel::sendToRunningInstance (*folder, user, getCommandLineParameters());
            instanceLock = nullptr;
            return true;
        case ordo::InstanceLock::Outcome::acquired:
            instanceChannel = std::make_unique<ordo::InstanceChannel> (
                *folder, user, [this] (const juce::String& commandLine) { anotherInstanceStarted (commandLine); });
            return false;
        case ordo::InstanceLock::Outcome::unavailable:
            instanceLock = nullptr;
            return false;
    }
#endif
    return false;
}

void MainApp::initialise (const juce::String&)
{
    // On Windows the toolkit has checked for a running instance by now and handed the command line
    // over itself: a second start never gets here.
    if (handOverToRunningInstance())
    {
        quit();
        return;
    }

    initialised = true;
    lookAndFeel = std::make_unique<ordo::EditorLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    ordo::startup::StartUpChoices choices;
    choices.readPortListsFirst = true;
    context = std::make_unique<ordo::startup::ProgramContext> (&ordo::startup::createPortLayerFromEnvironment, choices);
    context->link();

    wineRepaints = ordo::WineRepaints::startIfNeeded();
    // Before the first window: its size and its pictures follow the display's scale.
    ordo::displayscale::followXftDpi();
    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " " + getApplicationVersion(), *context);
}

void MainApp::shutdown()
{
    if (! initialised)
        return;

    mainWindow = nullptr;
    wineRepaints = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel = nullptr;
    context->stopModel(); // the settings are written
#if JUCE_LINUX
    // The socket goes while the lock is still held, so that the next start's socket is never removed.
    instanceChannel = nullptr;
    instanceLock = nullptr;
#endif

    // Close the ports while the toolkit still runs (the simulated controller writes its last state then).
    context = nullptr;
}

void MainApp::anotherInstanceStarted (const juce::String&)
{
    if (mainWindow != nullptr)
    {
        mainWindow->setMinimised (false);
        mainWindow->toFront (true);
        mainWindow->grabKeyboardFocus();
    }
}

void MainApp::systemRequestedQuit()
{
    // Quitting inside a running upgrade step would cut a download or a transfer short and leave
    // the controller half-written: the quit waits for the step to end (the system may ask too).
    if (mainWindow != nullptr)
        mainWindow->whenNoUpgradeStepRuns ([this] { quitUnlessTheUserStays(); });
    else
        quitUnlessTheUserStays();
}

void MainApp::quitUnlessTheUserStays()
{
    // A keyboard left in firmware-upgrade mode plays nothing: quitting between the wizard's
    // steps, or with the offer to finish declined, is worth a question and a word on the way back.
    if (! initialised || ! isKeyboardWaitingInUpgradeMode (context->ports().getInputNames()))
    {
        quit();
        return;
    }
    if (quitQuestionShowing)
        return;

    quitQuestionShowing = true;
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, quitWhileWaiting::title,
                                        quitWhileWaiting::text, quitWhileWaiting::quitButton,
                                        quitWhileWaiting::stayButton, nullptr,
                                        juce::ModalCallbackFunction::create (
                                            [this] (int result)
                                            {
                                                quitQuestionShowing = false;
                                                if (result == 1)
                                                    quit();
                                            }));
}
