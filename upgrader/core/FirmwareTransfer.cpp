#include "upgrader/core/FirmwareTransfer.h"

#include "upgrader/core/ProductTable.h"

namespace orlo
{

int windowsVersionIndexFor (int operatingSystemType)
{
    const int family = operatingSystemType & ~0xFF;
    if (family != juce::SystemStats::Windows)
        return notWindows;
    return operatingSystemType - juce::SystemStats::Windows;
}

bool pacesTransfers (int windowsIndex)
{
    return windowsIndex >= 7;
}

int currentWindowsVersionIndex()
{
    return windowsVersionIndexFor ((int) juce::SystemStats::getOperatingSystemType());
}

using namespace bootloader;

FirmwareTransfer::FirmwareTransfer (ordo::midi::MidiOutputPort& bootloaderOutput, ReplyFlags& replyFlags,
                                    BlockRelay& blockRelay, UpgradeOwner& ownerToReport, UpgradeClock& clockToUse,
                                    int windowsVersionIndex)
    : output (bootloaderOutput)
    , flags (replyFlags)
    , relay (blockRelay)
    , owner (ownerToReport)
    , clock (clockToUse)
    , pacing (pacesTransfers (windowsVersionIndex))
{
}

bool FirmwareTransfer::send (const juce::MidiMessage& message)
{
    if (! output.sendMessageNow (message))
        return false;

    if (pacing && ++pacingCount >= 2)
    {
        clock.sleep (1);
        pacingCount = 0;
    }
    return true;
}

bool FirmwareTransfer::sendBytes (const uint8_t* bytes, size_t count)
{
    // The rest of a frame the port stopped taking would reach the bootloader as a broken one.
    for (size_t i = 0; i < count; ++i)
        if (! send (nibbleMessage (bytes[i])))
            return false;
    return true;
}

juce::MidiBuffer FirmwareTransfer::messagesOf (const Block& block)
{
    juce::MidiBuffer messages;
    for (auto byte : block)
        messages.addEvent (nibbleMessage (byte), 0);
    return messages;
}

bool FirmwareTransfer::sendBlock (const Block& block, int index)
{
    if (! sendBytes (block.data(), block.size() - 1))
        return false;
    flags.blocksSent = index + 1; // answers count for it from its last message on
    return sendBytes (block.data() + block.size() - 1, 1);
}

bool FirmwareTransfer::sendCommand (const Frame& frame)
{
    return send (leadInMessage()) && sendBytes (frame.data(), frame.size());
}

bool FirmwareTransfer::await (std::atomic<bool>& flag, int periods, bool endOnRefusal)
{
    return await ([&] { return flag.load(); }, periods, endOnRefusal);
}

bool FirmwareTransfer::await (const std::function<bool()>& done, int periods, bool endOnRefusal)
{
    auto arrived = [&] { return done() || (endOnRefusal && flags.refusalReceived.load()); };

    for (int period = 0; period < periods; ++period)
    {
        for (int polls = 0;;)
        {
            if (done())
                return true;
            if (polls == pollsPerWaitPeriod)
                break;

            clock.poll (pollMilliseconds, arrived);
            ++polls;

            if (endOnRefusal && flags.refusalReceived)
                return done();
        }
    }

    return done();
}

juce::Result FirmwareTransfer::failWith (const char* text)
{
    flags.clear();
    return juce::Result::fail (text);
}

juce::Result FirmwareTransfer::run (const uint8_t* image, uint32_t imageSize, int productCode)
{
    if (image == nullptr || imageSize < (uint32_t) smallestImageSize || imageSize >= (uint32_t) imageSizeLimit)
        return failWith (transferTexts::wrongFile);

    flags.clear();
    pacingCount = 0;

    const int size = (int) imageSize;
    const int total = size + 3;

    owner.setUpgradeProgress (0, total);
    owner.setStatusText ("Connecting...");
    if (! sendCommand (connectFrame()) || ! await (flags.connectAcknowledged, 1))
        return failWith (transferTexts::noConnect);

    clock.sleep (settleMilliseconds);
    owner.setUpgradeProgress (1, total);
    owner.setStatusText ("Erasing...");
    if (! sendCommand (eraseFrame (productCode)) || ! await (flags.eraseAcknowledged, 1))
        return failWith (transferTexts::noErase);

    clock.sleep (settleMilliseconds);
    owner.setUpgradeProgress (2, total);
    owner.setStatusText ("Installing...");

    // Each block is handed over before the one ahead of it is acknowledged, so that it goes out
    // as soon as that acknowledgement arrives; with pacing the pauses come first. It is held
    // until then: an acknowledgement counts only for a block that has gone whole (blocksSent).
    const int blockCount = blockCountFor (size);
    auto block = [&] (int index) { return dataBlock (image, size, index, (uint8_t) index); };
    relay.cancel(); // a refusal left from an earlier transfer counts for none
    if (! sendBlock (block (0), 0))
        return failWith (transferTexts::noWrite);

    for (int index = 0; index < blockCount; ++index)
    {
        const bool another = index + 1 < blockCount;
        if (another && ! pacing)
            relay.handOver (output, messagesOf (block (index + 1)), index + 1, flags.blocksAcknowledged,
                            &flags.blocksSent);

        // A block the port refused is never acknowledged: no use waiting the periods out.
        const bool acknowledged =
            await ([&] { return flags.blocksAcknowledged.load() > index || relay.refusedABlock(); },
                   waitPeriodsPerBlock) &&
            ! relay.refusedABlock();
        if (! acknowledged || (another && pacing && ! sendBlock (block (index + 1), index + 1)))
        {
            relay.cancel();
            return failWith (transferTexts::noWrite);
        }
        owner.setUpgradeProgress ((index + 1) * bytesPerBlock, total);
    }
    relay.cancel();

    clock.sleep (settleMilliseconds);
    owner.setStatusText ("Resetting...");
    flags.resetAcknowledged = false;

    // A refusal ends the wait: the unit refused something since the transfer began. Every block
    // was acknowledged when only the reset goes unanswered (or could not be sent): the image is
    // in, and a power cycle starts it.
    const bool resetAcknowledged = sendCommand (resetFrame()) && await (flags.resetAcknowledged, 1, true);
    if (flags.refusalReceived)
        return failWith (transferTexts::refused);
    if (! resetAcknowledged)
        return failWith (transferTexts::powerCycle);

    flags.clear();
    clock.sleep (settleMilliseconds);
    return juce::Result::ok();
}

void sendUpgradeModeRequest (ordo::midi::MidiOutputPort& output, int productCode, UpgradeClock& clock)
{
    const auto quirks = upgradeQuirksFor (productCode);
    const int deviceId = quirks.deviceId;

    output.sendMessageNow (quirks.request == UpgradeRequestForm::shortForm ? shortUpgradeRequest (deviceId)
                                                                           : longUpgradeRequest (deviceId));
    output.sendMessageNow (leadInMessage());
    clock.sleep (2);

    if (quirks.request == UpgradeRequestForm::longThenShort)
    {
        output.sendMessageNow (shortUpgradeRequest (deviceId));
        output.sendMessageNow (leadInMessage());
        clock.sleep (2);
    }
}

juce::Result releaseUpgradeModeDevices (ordo::midi::MidiPortLayer& layer, UpgradeClock& clock)
{
    bool allTaken = true;
    juce::StringArray names;
    for (const auto& name : layer.getOutputNames())
        if (isUpgradePortName (name, true))
            names.addIfNotAlreadyThere (name);

    // A port that went since the list was read does not open, and no other opens in its place.
    for (const auto& name : names)
    {
        if (auto out = layer.openOutput (name))
        {
            bool taken = out->sendMessageNow (leadInMessage());
            clock.sleep (1);

            // A frame the port stopped taking resets nothing; the other ports are still tried.
            for (auto byte : resetFrame())
            {
                if (! taken)
                    break;
                taken = out->sendMessageNow (nibbleMessage (byte));
                clock.sleep (1);
            }
            allTaken = allTaken && taken && out->finishSending();
        }
    }

    clock.sleep (settleMilliseconds);
    return allTaken ? juce::Result::ok() : juce::Result::fail (transferTexts::noConnect);
}

} // namespace orlo
