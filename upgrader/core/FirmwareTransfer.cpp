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

void FirmwareTransfer::send (const juce::MidiMessage& message)
{
    output.sendMessageNow (message);

    if (pacing && ++pacingCount >= 2)
    {
        clock.sleep (1);
        pacingCount = 0;
    }
}

void FirmwareTransfer::sendBytes (const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        send (nibbleMessage (bytes[i]));
}

juce::MidiBuffer FirmwareTransfer::messagesOf (const Block& block)
{
    juce::MidiBuffer messages;
    for (auto byte : block)
        messages.addEvent (nibbleMessage (byte), 0);
    return messages;
}

void FirmwareTransfer::sendBlock (const Block& block, int index)
{
    sendBytes (block.data(), block.size() - 1);
    flags.blocksSent = index + 1; // answers count for it from its last message on
    sendBytes (block.data() + block.size() - 1, 1);
}

void FirmwareTransfer::sendCommand (const Frame& frame)
{
    send (leadInMessage());
    sendBytes (frame.data(), frame.size());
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
    sendCommand (connectFrame());
    if (! await (flags.connectAcknowledged, 1))
        return failWith (transferTexts::noConnect);

    clock.sleep (settleMilliseconds);
    owner.setUpgradeProgress (1, total);
    owner.setStatusText ("Erasing...");
    sendCommand (eraseFrame (productCode));
    if (! await (flags.eraseAcknowledged, 1))
        return failWith (transferTexts::noErase);

    clock.sleep (settleMilliseconds);
    owner.setUpgradeProgress (2, total);
    owner.setStatusText ("Installing...");

    // Each block is handed over before the one ahead of it is acknowledged, so that it goes out
    // as soon as that acknowledgement arrives; with pacing the pauses come first. It is held
    // until then: an acknowledgement counts only for a block that has gone whole (blocksSent).
    const int blockCount = blockCountFor (size);
    auto block = [&] (int index) { return dataBlock (image, size, index, (uint8_t) index); };
    sendBlock (block (0), 0);

    for (int index = 0; index < blockCount; ++index)
    {
        const bool another = index + 1 < blockCount;
        if (another && ! pacing)
            relay.handOver (output, messagesOf (block (index + 1)), index + 1, flags.blocksAcknowledged,
                            &flags.blocksSent);

        if (! await ([&] { return flags.blocksAcknowledged.load() > index; }, waitPeriodsPerBlock))
        {
            relay.cancel();
            return failWith (transferTexts::noWrite);
        }

        if (another && pacing)
            sendBlock (block (index + 1), index + 1);
        owner.setUpgradeProgress ((index + 1) * bytesPerBlock, total);
    }
    relay.cancel();

    clock.sleep (settleMilliseconds);
    owner.setStatusText ("Resetting...");
    flags.resetAcknowledged = false;
    sendCommand (resetFrame());

    // A refusal ends the wait: the unit refused something since the transfer began.
    const bool resetAcknowledged = await (flags.resetAcknowledged, 1, true);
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

void releaseUpgradeModeDevices (ordo::midi::MidiPortLayer& layer, UpgradeClock& clock)
{
    juce::StringArray names;
    for (const auto& name : layer.getOutputNames())
        if (isUpgradePortName (name, true))
            names.addIfNotAlreadyThere (name);

    // A port that went since the list was read does not open, and no other opens in its place.
    for (const auto& name : names)
    {
        if (auto out = layer.openOutput (name))
        {
            out->sendMessageNow (leadInMessage());
            clock.sleep (1);

            for (auto byte : resetFrame())
            {
                out->sendMessageNow (nibbleMessage (byte));
                clock.sleep (1);
            }
        }
    }

    clock.sleep (settleMilliseconds);
}

} // namespace orlo
