/*
 * Starts and ends the model for one run of a program, making each part on first use. link() builds
 * the labels, start-up map, settings store and device link in that order, and later calls return
 * the same link. stopModel() takes them down with the link first, and the destructor runs it
 * before the ports go.
 */
#include "startup/ModelStartUp.h"

#include "model/LabelTables.h"

#include <iostream>

namespace ordo::startup
{

ProgramContext::ProgramContext (PortLayerMaker maker, StartUpChoices startUpChoices, Sleeper& sleeperToUse)
    : makePorts (std::move (maker))
    , choices (startUpChoices)
    , sleeper (sleeperToUse)
{
}

ProgramContext::ProgramContext (std::unique_ptr<midi::MidiPortLayer> ports, StartUpChoices startUpChoices,
                                Sleeper& sleeperToUse)
    : choices (startUpChoices)
    , sleeper (sleeperToUse)
    , portLayer (std::move (ports))
{
}

ProgramContext::~ProgramContext()
{
    stopModel();
    portLayer = nullptr;
}

midi::MidiPortLayer& ProgramContext::ports()
{
    // A layer handed to the constructor is used as it is; makePorts is empty then and must not be
    // called.
    if (portLayer == nullptr)
        portLayer = makePorts();
    return *portLayer;
}

Karvo& ProgramContext::link()
{
    if (deviceLink == nullptr)
    {
        fillProgramAndPitchLabels();

        if (choices.readPortListsFirst)
        {
            ports().getInputNames();
            ports().getOutputNames();
        }

        startUpMap = std::make_unique<MappingTree> (ControlMode::cubase);
        settings = std::make_unique<SettingsStore> (choices.writeSettingsAtExit ? SettingsStore::Access::readAndWrite
                                                                                : SettingsStore::Access::readOnly);
        deviceLink = std::make_unique<Karvo> (ports(), sleeper, *settings);
        deviceLink->setSavesSettingsOnDestruction (choices.writeSettingsAtExit);
        deviceLink->loadSettings();
    }
    return *deviceLink;
}

void ProgramContext::stopModel()
{
    // The link may still save into the store as it is destroyed, so it goes before the pending
    // write below.
    deviceLink = nullptr;

    // The window, which told of failed writes while the program ran, has gone by now.
    if (settings != nullptr)
        if (const auto written = settings->writePendingNow(); written.failed())
            std::cerr << written.getErrorMessage() << std::endl;
    settings = nullptr;
    startUpMap = nullptr;
}

} // namespace ordo::startup
