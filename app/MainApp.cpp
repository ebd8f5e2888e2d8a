#include "app/MainApp.h"

#include "app/AppIdentity.h"
#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "startup/ModelStartUp.h"
#include "startup/PortLayerChoice.h"
#include "upgrader/core/UpgradeStepGuard.h"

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
#if JUCE_LINUX
    // On Windows the toolkit hands a second start's command line over itself.
    instanceChannel = std::make_unique<ordo::InstanceChannel> (
        getApplicationName(), [this] (const juce::String& commandLine) { anotherInstanceStarted (commandLine); });
#endif

    ordo::startup::choosePortLayerFromEnvironment();
    ordo::startup::StartUpChoices choices;
    choices.readPortListsFirst = true;
    startUpMap = ordo::startup::startModel (choices);

    wineRepaints = ordo::WineRepaints::startIfNeeded();
    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " " + getApplicationVersion());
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
    Karvo::deleteInstance();
    instanceChannel = nullptr;

    // Close the ports while the toolkit still runs (the simulated controller writes its last state then).
    ordo::midi::setPortLayer (nullptr);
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
    // the controller half-written: the quit waits for the step to end.
    orlo::whenNoUpgradeStepRuns ([] { quit(); });
}
