// A settings file of any content through the device link's settings loader, then what the program
// does with what it read: shows the current map, sends the block, stores the tree again.

#include "FreshDeviceLink.h"
#include "FuzzSupport.h"

#include "model/Karvo.h"
#include "model/LabelTables.h"
#include "model/MappingTransmission.h"
#include "model/MappingTree.h"
#include "model/ParameterBlock.h"
#include "model/SettingsFile.h"
#include "model/SettingsLocation.h"
#include "simulator/TransmissionDecoder.h"
#include "text/OutsideXml.h"

#include <cstdlib>

namespace
{
/** What the settings file on disk holds under "modes", read as the command-line tool reads it. */
std::unique_ptr<juce::XmlElement> storedModes()
{
    return ordo::readSettingsFile (ordo::settingsFilePath()).stored.modes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ::setenv ("ORDO_SETTINGS_DIR", ordo::fuzz::scratchFolder().getFullPathName().toRawUTF8(), 1);
    ordo::fuzz::startToolkit();
    fillProgramAndPitchLabels();
    const MappingTree startUpMap (ControlMode::cubase);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ordo::fuzz::endDeviceLink(); // the next link opens the file anew
    const auto file = ordo::settingsFilePath();
    // Every damaged file is kept under a name of its own: the copies of earlier inputs go.
    for (const auto& kept : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.damaged*"))
        kept.deleteFile();
    file.replaceWithData (data, size);
    const auto storedBefore = storedModes();

    auto& link = ordo::fuzz::freshDeviceLink();
    link.loadSettings();

    // Whatever was stored, the link holds a tree and a current mode, and a transmission can be built.
    const auto modes = link.getModesTree();
    ORDO_FUZZ_CHECK (modes.isValid());
    if (storedBefore == nullptr)
        ORDO_FUZZ_CHECK (modes.getNumChildren() == 4 && link.getPid() == 141);

    const auto mode = link.getCurrentMode();
    const MappingTree map (link.getCurrentMap());
    for (int id = 1; id <= 7; ++id)
        juce::ignoreUnused (map.getControlById (id)[ids::value].toString());

    // What a restart sends is the stored current map.
    ORDO_FUZZ_CHECK (link.getParameterBlock() == parameterBlockFor (link.getCurrentMap()));

    ordo::simulator::ErrorLog errors;
    ordo::simulator::TransmissionDecoder decoder (errors);
    for (const auto& step : mappingTransmission (link.getParameterBlock(), link.getPid(), mode))
        decoder.feed ({ step.message.getRawData(), step.message.getRawDataSize() });
    ORDO_FUZZ_CHECK (decoder.getCompleteCount() == 1 && errors.getTexts().isEmpty());

    // Stored again and read back as the next start would: the same tree.
    const auto held = modes.createCopy();
    link.setSavesSettingsOnDestruction (true);
    ordo::fuzz::endDeviceLink();
    const auto stored = storedModes();
    ORDO_FUZZ_CHECK (stored != nullptr);
    ORDO_FUZZ_CHECK (ordo::text::treeFromOutsideXml (*stored).isEquivalentTo (held));
    return 0;
}
