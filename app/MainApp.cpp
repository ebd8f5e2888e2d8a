#include "app/MainApp.h"

#include "app/AppIdentity.h"
#include "app/DisplayScale.h"
#include "app/EditorTypeface.h"
#include "editor/RecoveryOffer.h"
#include "startup/ModelStartUp.h"
#include "startup/PortLayerChoice.h"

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
    return false;
}

void MainApp::initialise (const juce::String&)
{
    // The toolkit has already checked for a running instance by now: a second start never gets here.
    initialised = true;
    lookAndFeel = std::make_unique<ordo::EditorLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
#if JUCE_LINUX
    // On Windows the toolkit hands a second start's command line over itself.
    instanceChannel = std::make_unique<ordo::InstanceChannel> (
        getApplicationName(), [this] (const juce::String& commandLine) { anotherInstanceStarted (commandLine); });
#endif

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
    {
#if JUCE_LINUX
        // A second start: the toolkit found the running instance but cannot reach it here, so
        // hand the command line over ourselves.
        ordo::InstanceChannel::sendToRunningInstance (getApplicationName(), getCommandLineParameters());
#endif
        return;
    }

    mainWindow = nullptr;
    wineRepaints = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel = nullptr;
    context->stopModel(); // the settings are written
    instanceChannel = nullptr;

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
