#include "startup/ModelStartUp.h"

#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/LabelTables.h"

namespace ordo::startup
{

std::unique_ptr<MappingTree> startModel (StartUpChoices choices)
{
    fillProgramAndPitchLabels();

    if (choices.readPortListsFirst)
    {
        midi::ports().getInputNames();
        midi::ports().getOutputNames();
    }

    auto startUpMap = std::make_unique<MappingTree> (ControlMode::cubase);

    if (auto* link = Karvo::getInstance())
    {
        link->setSavesSettingsOnDestruction (choices.writeSettingsAtExit);
        link->loadSettings();
    }
    return startUpMap;
}

} // namespace ordo::startup
