/*
 * Joins the two faces of the controller, the mapping receiver and the bootloader, and lets the
 * current mode decide which one gets a message. The bootloader's actions are translated into
 * outputs that the caller carries out in order, such as replies, port changes and requests to
 * save. An upgrade request leads from normal mode to the bootloader, and a reset leads back after
 * the written image is installed. Both sides report into one shared error log, which toJson()
 * writes out with the rest of the state.
 */
#include "simulator/SimulatedController.h"

#include "upgrader/core/ProductTable.h"

#include <juce_cryptography/juce_cryptography.h>

namespace ordo::simulator
{

const juce::String SimulatedController::bootloaderPortName { "Orlo firmware upgrade" };

// Members are initialised in the order they are declared: the product code is read from the stored
// name, as the parameter has been moved from, and the bootloader needs both the code and the error
// log to exist already.
SimulatedController::SimulatedController (juce::String portName, FaultPlan faults, Mode startMode)
    : normalPortName (std::move (portName))
    , productCode (orlo::productFromPortName (normalPortName).getCode())
    , mode (startMode)
    , bootloader (productCode, faults, errors)
{
    if (mode == Mode::bootloader)
        bootloader.begin();
}

std::vector<ControllerOutput> SimulatedController::feed (const juce::MidiMessage& message)
{
    return feed (RawMessage { message.getRawData(), message.getRawDataSize() });
}

bool SimulatedController::isUpgradeRequestForMe (RawMessage m) const
{
    if (! m.isSysex() || m[1] != 0x1D || m[2] != 0x03)
        return false;
    // The product code is split into two seven-bit bytes, high part first: 141 arrives as 0x01
    // 0x0D, since 1 × 128 + 13 = 141.
    bool longForm = m.size == 9 && m[5] == 0x00 && m[6] == 0x7F && m[7] == 0x7F;
    bool shortForm = m.size == 8 && m[5] == 0x55 && m[6] == 0x7F;
    // The Vint models answer to their own product code as device ID.
    return (longForm || shortForm) && ((m[3] << 7) | m[4]) == productCode;
}

std::vector<ControllerOutput> SimulatedController::feed (RawMessage message)
{
    std::vector<ControllerOutput> outputs;

    if (mode == Mode::normal)
    {
        // This has to be tested before the mapping decoder sees the message: the long form also
        // has the shape of a mode-select message and would be taken as control mode 0x7F.
        if (isUpgradeRequestForMe (message))
        {
            // Closing the decoder first puts a mapping that was cut short in the error log; after
            // the mode change no more messages reach it.
            transmissions.finish();
            mode = Mode::bootloader;
            bootloader.begin();
            outputs.push_back ({ ControllerOutput::Kind::showBootloaderPorts });
            outputs.push_back ({ ControllerOutput::Kind::saveState });
            return outputs;
        }
        // Only a completed mapping asks for a save; a failed one just adds to the error log.
        if (transmissions.feed (message) == TransmissionDecoder::Outcome::completed)
            outputs.push_back ({ ControllerOutput::Kind::saveState });
        return outputs;
    }

    // The actions are a list of their own, so the loop may restart the bootloader without
    // disturbing the ones still to come.
    for (const auto& action : bootloader.feed (message))
    {
        ControllerOutput output;
        output.delayMs = action.delayMs;
        switch (action.kind)
        {
            case BootloaderAction::Kind::reply:
                output.kind = ControllerOutput::Kind::reply;
                // Ordinary replies are note-ons on channel 16, with the command as note and the
                // verdict as velocity; raw bytes go out as they are.
                output.message = action.raw.empty() ? juce::MidiMessage (0x9F, action.note, action.velocity)
                                                    : juce::MidiMessage (action.raw.data(), (int) action.raw.size());
                outputs.push_back (output);
                break;

            case BootloaderAction::Kind::resetToNormal:
            case BootloaderAction::Kind::resetAndVanish:
                // The image is taken over in both cases, even when the ports stay gone. The
                // bootloader keeps its written bytes until its next begin(), so they can still be
                // read here.
                install();
                mode = Mode::normal;
                output.kind = action.kind == BootloaderAction::Kind::resetToNormal
                                  ? ControllerOutput::Kind::showNormalPorts
                                  : ControllerOutput::Kind::unplug;
                outputs.push_back (output);
                outputs.push_back ({ ControllerOutput::Kind::saveState });
                break;

            case BootloaderAction::Kind::unplug:
                output.kind = ControllerOutput::Kind::unplug;
                outputs.push_back (output);
                break;

            case BootloaderAction::Kind::reenumerate:
                // The bootloader starts afresh behind the new ports: the tool has to connect again.
                bootloader.begin();
                output.kind = ControllerOutput::Kind::reenumerate;
                outputs.push_back (output);
                break;
        }
    }
    return outputs;
}

const ControlPlayer::Settings& SimulatedController::settingsInForce() const
{
    // Before the first complete mapping the stored data is all zeros, not the factory settings, so
    // the count has to decide.
    return transmissions.hasComplete() ? transmissions.getLastComplete().data : ControlPlayer::factorySettings();
}

PlayedControl SimulatedController::play (int controlId, int position) const
{
    if (mode != Mode::normal)
        return { {}, "the keyboard is in firmware-upgrade mode, where its controls send nothing" };
    return ControlPlayer::play (settingsInForce(), ControlPlayer::keysOf (productCode), controlId, position);
}

void SimulatedController::startInBootloader()
{
    // No outputs are returned for this change; getCurrentPortName() gives the bootloader's name
    // from here on.
    mode = Mode::bootloader;
    bootloader.begin();
}

void SimulatedController::install()
{
    // A reset with nothing erased leaves the old firmware in place.
    if (! bootloader.wasErased())
        return;

    // Flash reads 0xFF where nothing was programmed, so the padding of a last, partly used block
    // is not part of the image.
    installedImage = bootloader.getWrittenBytes();
    // Trimming stops at the last 512 bytes, so 0xFF bytes further forward survive. With 1024 bytes
    // written and the final 100 all 0xFF, 924 remain. jmin keeps the unsigned subtraction from
    // wrapping when the image is shorter than 512 bytes or empty.
    auto lastBlockStart = installedImage.size() - juce::jmin (installedImage.size(), (size_t) 512);
    while (installedImage.size() > lastBlockStart && installedImage.back() == 0xFF)
        installedImage.pop_back();
}

void SimulatedController::finish()
{
    if (mode == Mode::normal)
        transmissions.finish();
}

void SimulatedController::restart()
{
    // A mapping cut off by the power loss is logged as incomplete, and the last complete one stays
    // in force.
    if (mode == Mode::normal)
        transmissions.finish();
    else
        bootloader.begin();
}

juce::var SimulatedController::toJson() const
{
    const auto& last = transmissions.getLastComplete();

    juce::Array<juce::var> block;
    for (auto byte : last.data)
        block.add ((int) byte);

    juce::Array<juce::var> errorTexts;
    for (const auto& text : errors.getTexts())
        errorTexts.add (text);

    // The var returned at the end shares ownership of this object by reference count, so nothing
    // here deletes it.
    auto* object = new juce::DynamicObject();
    object->setProperty ("mode", mode == Mode::normal ? "normal" : "bootloader");
    object->setProperty ("product", last.product);
    object->setProperty ("controlMode", last.controlMode);
    object->setProperty ("block", block);
    object->setProperty ("transmissions", transmissions.getCompleteCount());
    object->setProperty ("errors", errorTexts);
    object->setProperty ("firmwareSize", (int) installedImage.size());
    juce::MemoryBlock image (installedImage.data(), installedImage.size());
    // With no image installed the size is 0 and this is the hash of empty input.
    object->setProperty ("firmwareSha256", juce::SHA256 (image).toHexString());
    object->setProperty ("blocksWritten", bootloader.getBlocksWritten());
    return juce::var (object);
}

} // namespace ordo::simulator
