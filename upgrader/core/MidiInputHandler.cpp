#include "upgrader/core/MidiInputHandler.h"

#include "upgrader/core/FirmwareTransfer.h"

namespace orlo
{

MidiInputHandler::MidiInputHandler (UpgradeOwner& ownerToReport, ordo::midi::MidiPortLayer& portLayer, int windowsIndex,
                                    UpgradeClock& clockToUse)
    : owner (ownerToReport)
    , layer (portLayer)
    , windowsVersionIndex (windowsIndex)
    , clock (clockToUse)
    , productCode (ownerToReport.getProductCode())
{
}

MidiInputHandler::~MidiInputHandler()
{
    // The input first: no reply may arrive while the rest is torn down.
    relay.answersArriveOn (nullptr, nullptr);
    midiInput.reset();
    midiOutput.reset();
}

void MidiInputHandler::handleIncomingMidiMessage (const juce::String&, const juce::MidiMessage& message)
{
    bootloader::parseReply (message.getRawData(), message.getRawDataSize(), flags);
    relay.replyArrived();
}

void MidiInputHandler::openDevices (const juce::String& deviceName)
{
    closeDevices();

    // Each opens the port of that name as it is now, or nothing when it has gone.
    midiInput = layer.openInput (deviceName, *this);
    midiOutput = layer.openOutput (layer.getOutputNameFor (deviceName));

    if (midiInput != nullptr)
    {
        // A port that can hold the next block lets it go the moment its acknowledgement comes in.
        relay.answersArriveOn (midiInput.get(), bootloader::isBlockAcknowledgement);
        midiInput->start();
    }
}

void MidiInputHandler::closeDevices()
{
    if (midiInput == nullptr)
        return;

    relay.answersArriveOn (nullptr, nullptr);
    midiInput->stop();
    midiInput.reset();
    midiOutput.reset();
}

juce::Result MidiInputHandler::upgradeFirmware()
{
    if (midiInput == nullptr)
        return juce::Result::fail (transferTexts::noInput);
    if (midiOutput == nullptr)
        return juce::Result::fail (transferTexts::noOutput);

    return transferOver (*midiOutput, clock).run (image.getData(), image.getSize(), productCode);
}

} // namespace orlo
