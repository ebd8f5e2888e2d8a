/*
 * Plays the receiving end of a firmware transfer: messages are gathered into frames and blocks,
 * checked, applied to the session and answered with a list of actions for the caller to carry out
 * in order. feed() hands a complete unit to handleFrame() or handleBlock(), and halfway through a
 * block it lets midBlock() add stray traffic. A session has to connect, then erase, then send
 * blocks from 0 upwards. Refusals leave the session as it was, and most injected faults change
 * only what is answered, not what is stored.
 */
#include "simulator/SimulatedBootloader.h"

namespace ordo::simulator
{

namespace
{
    enum Command : juce::uint8
    {
        connectCommand = 0x7F,
        eraseCommand = 0x00,
        writeCommand = 0x01,
        resetCommand = 0x02
    };
} // namespace

SimulatedBootloader::SimulatedBootloader (int productCode, FaultPlan faultPlan, ErrorLog& errorLog)
    : product (productCode)
    , faults (faultPlan)
    , errors (errorLog)
{
}

void SimulatedBootloader::begin()
{
    // A half-received unit is dropped along with its message count; the two must be cleared
    // together, or the middle of the next block would be misplaced.
    decoder = {};
    unitMessages = 0;
    connected = false;
    erased = false;
    nextBlock = 0;
    blocksWritten = 0;
    written.clear();
}

juce::uint8 SimulatedBootloader::expectedEraseParameter() const
{
    return (product == 94 || product == 130 || product == 182 || product == 183) ? 0x71 : 0x70;
}

BootloaderAction SimulatedBootloader::reply (juce::uint8 note, juce::uint8 velocity, int extraDelayMs) const
{
    BootloaderAction action;
    // A MIDI data byte has seven bits, so a refused command such as 0x85 is answered on note 0x05.
    action.note = note & 0x7F;
    action.velocity = velocity;
    action.delayMs = faults.ackDelayMs + extraDelayMs;
    return action;
}

std::vector<BootloaderAction> SimulatedBootloader::refuse (juce::uint8 command, const juce::String& why)
{
    // Neither nextBlock nor the written bytes change here, so a refused block can be sent again
    // under the same counter.
    errors.add ("Bootloader refused: " + why);
    return { reply (command, refusalVelocity) };
}

std::vector<BootloaderAction> SimulatedBootloader::feed (RawMessage message)
{
    if (message.isLeadIn())
        unitMessages = 0;
    else if (message.isNibble())
        ++unitMessages;

    auto result = decoder.feed (message);
    if (result.abandonedBytes > 0)
        errors.add ("Bootloader: lead-in after " + juce::String (result.abandonedBytes) +
                    " bytes of an unfinished frame");
    // The test is for equality, so the faults strike at the 265th nibble. A message that is
    // neither nibble nor lead-in leaves the count there and can bring a second call, which the
    // sent flags in midBlock() keep from repeating anything.
    if (! result.unitComplete)
        return unitMessages == FaultPlan::midBlockMessages ? midBlock() : std::vector<BootloaderAction> {};

    unitMessages = 0;
    return result.unit.isBlock() ? handleBlock (result.unit) : handleFrame (result.unit);
}

std::vector<BootloaderAction> SimulatedBootloader::midBlock()
{
    std::vector<BootloaderAction> actions;
    if (! erased)
        return actions;

    // The block is not decoded yet, so nextBlock stands for its counter. An empty optional never
    // equals a number, which is how an unset fault stays quiet here and in handleBlock().
    if (faults.spuriousAck == nextBlock && ! strayAckSent)
    {
        strayAckSent = true;
        actions.push_back (reply (writeCommand, ackVelocity));
    }
    if (faults.foreignNotes == nextBlock && ! foreignNotesSent)
    {
        // Another program plays into the same input: on channel 16 too, struck hard.
        foreignNotesSent = true;
        const std::vector<std::vector<juce::uint8>> notes {
            { 0x9F, 0x3C, 0x64 }, { 0x90, 0x40, 0x7F }, { 0x9F, 0x43, 0x7F }, { 0x95, 0x01, 0x00 },
            { 0x8F, 0x3C, 0x40 }, { 0x80, 0x40, 0x00 }, { 0x8F, 0x43, 0x00 }, { 0x85, 0x01, 0x40 },
        };
        for (const auto& note : notes)
        {
            // reply() is used for its delay alone; the raw bytes take the place of the note and
            // velocity.
            auto action = reply (0, 0);
            action.raw = note;
            actions.push_back (action);
        }
    }
    return actions;
}

std::vector<BootloaderAction> SimulatedBootloader::handleFrame (const BootloaderUnit& unit)
{
    auto command = unit.command();
    if (unit.corrupt || ! unit.hasValidHeader())
        return refuse (command, "malformed command frame");
    if (! unit.hasValidChecksum())
        return refuse (command, "wrong checksum in command frame " + juce::String::toHexString ((int) command));

    switch (command)
    {
        case connectCommand:
            // The state changes before the fault is looked at: only the answer is withheld, and an
            // erase that follows is still accepted.
            connected = true;
            if (faults.noConnectAck)
                return {};
            return { reply (connectCommand, ackVelocity) };

        case eraseCommand:
            if (! connected)
                return refuse (command, "erase before connect");
            if (unit.parameter() != expectedEraseParameter())
                return refuse (command, "wrong erase parameter " + juce::String::toHexString ((int) unit.parameter()));
            // Erasing in the middle of a transfer is allowed and starts it over: earlier blocks
            // are discarded and block 0 is expected next.
            erased = true;
            nextBlock = 0;
            blocksWritten = 0;
            written.clear();
            if (faults.noEraseAck)
                return {};
            return { reply (eraseCommand, ackVelocity) };

        case resetCommand:
        {
            if (faults.refuseReset)
                return refuse (command, "reset (injected fault)");
            std::vector<BootloaderAction> actions;
            if (! faults.noResetAck)
                actions.push_back (reply (resetCommand, ackVelocity));
            // The mode change follows the acknowledgement in the list, so the answer is handed on
            // before the ports change. It happens even when that answer is withheld.
            BootloaderAction back;
            back.kind =
                faults.noReturn ? BootloaderAction::Kind::resetAndVanish : BootloaderAction::Kind::resetToNormal;
            back.delayMs = faults.ackDelayMs;
            actions.push_back (back);
            return actions;
        }

        default:
            return refuse (command, "unknown command " + juce::String::toHexString ((int) command));
    }
}

std::vector<BootloaderAction> SimulatedBootloader::handleBlock (const BootloaderUnit& unit)
{
    int counter = unit.parameter();
    auto label = "block " + juce::String (counter);
    if (unit.corrupt || ! unit.hasValidHeader())
        return refuse (writeCommand, "malformed " + label);
    if (! unit.hasValidChecksum())
        return refuse (writeCommand, "wrong checksum in " + label);
    if (! erased)
        return refuse (writeCommand, label + " before erase");
    // A block already stored is refused as well. With "drop-block-ack:3", block 3 is written
    // without an answer and nextBlock becomes 4, so sending block 3 again is out of order.
    if (counter != nextBlock)
        return refuse (writeCommand, label + " out of order, expected block " + juce::String (nextBlock));
    // Counters 0 to 123 fit; block 124 gets this far only after all of those were written.
    if (counter >= maxBlocks)
        return refuse (writeCommand, label + " beyond the end of the flash");
    // No flag limits this fault, so the block is refused on each attempt and the transfer cannot
    // get past it.
    if (faults.refuseBlock == counter)
        return refuse (writeCommand, label + " (injected fault)");

    // The unit starts with its command frame, which is skipped; only the image bytes behind it are
    // kept.
    written.insert (written.end(), unit.bytes.begin() + BootloaderUnit::frameSize,
                    unit.bytes.begin() + BootloaderUnit::frameSize + BootloaderUnit::imageBytesPerBlock);
    ++nextBlock;
    ++blocksWritten;

    std::vector<BootloaderAction> actions;
    if (faults.dropBlockAck != counter)
    {
        // Delays add up: "ack-delay-ms:20" with a late acknowledgement for this block gives 20 +
        // 6500 = 6520 ms, before any reading pause.
        auto ack = reply (writeCommand, ackVelocity, faults.lateBlockAck == counter ? FaultPlan::lateAckDelayMs : 0);
        // Reading stopped in the middle of the block (a slow flash erase): the rest of it waited,
        // and so does the answer.
        if (faults.pauseReading && faults.pauseReading->block == counter)
            ack.delayMs += faults.pauseReading->milliseconds;
        if (faults.garbleReply == counter && ! replyGarbled)
        {
            replyGarbled = true;
            // The note becomes 0x41 instead of 0x01, while channel and velocity stay those of a
            // real acknowledgement.
            ack.raw = { 0x9F, (juce::uint8) (writeCommand | 0x40), ackVelocity };
        }
        actions.push_back (ack);
        // The copy is taken after the delay and garbling are applied, so both answers are alike.
        if (faults.duplicateAck == counter)
            actions.push_back (ack);
    }
    // This comes after the acknowledgement, so the block is answered before the ports leave. The
    // flag lets a later session pass the same block.
    if (faults.usbReset == counter && ! usbWasReset)
    {
        usbWasReset = true;
        BootloaderAction reset;
        reset.kind = BootloaderAction::Kind::reenumerate;
        actions.push_back (reset);
    }
    // The cable is pulled once: after plugging in again the next session runs to its end.
    if (faults.unplugAfterBlock == counter && ! cablePulled)
    {
        cablePulled = true;
        BootloaderAction unplug;
        unplug.kind = BootloaderAction::Kind::unplug;
        actions.push_back (unplug);
    }
    return actions;
}

} // namespace ordo::simulator
