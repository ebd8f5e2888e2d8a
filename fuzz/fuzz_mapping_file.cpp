// A ".ordo" file of any content through the device link's loader, then the parameter block and the
// transmission built from it, which the simulated controller must accept whole.

#include "FreshDeviceLink.h"
#include "FuzzSupport.h"

#include "model/Karvo.h"
#include "model/LabelTables.h"
#include "model/MappingTransmission.h"
#include "model/MappingTree.h"
#include "model/ParameterBlock.h"
#include "modes/ModeRules.h"
#include "simulator/TransmissionDecoder.h"

#include <cstdlib>

namespace
{
juce::File mappingFile()
{
    return ordo::fuzz::scratchFolder().getChildFile ("map.ordo");
}

juce::File savedFile()
{
    return ordo::fuzz::scratchFolder().getChildFile ("saved.ordo");
}

/** Feeds the transmission to the controller's receiver; it must take it as one complete transmission. */
void checkTransmissionIsAccepted (const ParameterBlock& block, int productCode, ControlMode mode)
{
    ordo::simulator::ErrorLog errors;
    ordo::simulator::TransmissionDecoder decoder (errors);
    for (const auto& step : mappingTransmission (block, productCode, mode))
        decoder.feed ({ step.message.getRawData(), step.message.getRawDataSize() });
    decoder.finish();

    ORDO_FUZZ_CHECK (errors.getTexts().isEmpty());
    ORDO_FUZZ_CHECK (decoder.getCompleteCount() == 1);
    const auto& received = decoder.getLastComplete();
    ORDO_FUZZ_CHECK (received.product == (productCode & 0x3FFF));
    ORDO_FUZZ_CHECK (received.controlMode == modeRules::modeSelectNumber (mode));
    const auto bytes = block.transmittedBytes();
    ORDO_FUZZ_CHECK (std::equal (bytes.begin(), bytes.end(), received.data.begin()));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ::setenv ("ORDO_SETTINGS_DIR", ordo::fuzz::scratchFolder().getFullPathName().toRawUTF8(), 1);
    ordo::fuzz::startToolkit();
    fillProgramAndPitchLabels();
    const MappingTree startUpMap (ControlMode::cubase); // as the program's start-up has it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& link = ordo::fuzz::freshDeviceLink();
    const auto file = mappingFile();
    file.replaceWithData (data, size);

    const auto modesBefore = link.getModesTree().createCopy();
    const auto blockBefore = link.getParameterBlock();
    const auto pidBefore = link.getPid();

    const auto loaded = link.loadMapping (file);

    if (loaded.failed())
    {
        // A refused file changes nothing.
        ORDO_FUZZ_CHECK (loaded.getErrorMessage() == "Could not load mapping data");
        ORDO_FUZZ_CHECK (link.getModesTree().isEquivalentTo (modesBefore));
        ORDO_FUZZ_CHECK (link.getParameterBlock() == blockBefore);
        ORDO_FUZZ_CHECK (link.getPid() == pidBefore);
        return 0;
    }

    // What the editor reads back of the loaded map.
    const MappingTree map (link.getCurrentMap());
    ORDO_FUZZ_CHECK (map.getTree().isValid());
    ORDO_FUZZ_CHECK (map.getMode() == link.getCurrentMode());
    for (int id = 1; id <= 7; ++id)
        juce::ignoreUnused (map.getControlById (id)[ids::type].toString(), (int) map.getControlById (id)[ids::chan]);

    // What is sent is what the loaded map says.
    ORDO_FUZZ_CHECK (link.getParameterBlock() == parameterBlockFor (link.getCurrentMap()));
    checkTransmissionIsAccepted (link.getParameterBlock(), link.getPid(), link.getCurrentMode());

    // Saved and loaded again without edits: the same map, the same block.
    const auto mapAfterLoad = link.getCurrentMap().createCopy();
    const auto blockAfterLoad = link.getParameterBlock();
    ORDO_FUZZ_CHECK (link.saveMapping (savedFile()).wasOk());
    ORDO_FUZZ_CHECK (link.loadMapping (savedFile()).wasOk());
    ORDO_FUZZ_CHECK (link.getCurrentMap().isEquivalentTo (mapAfterLoad));
    ORDO_FUZZ_CHECK (link.getParameterBlock() == blockAfterLoad);
    return 0;
}
