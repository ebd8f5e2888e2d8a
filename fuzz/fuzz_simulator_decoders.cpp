// Arbitrary MIDI sent to the simulated controller, in normal mode or in its bootloader, through its
// decoders (mapping transmission and bootloader frames): the tests trust what they report. Then
// every control is played by whatever settings it took.

#include "FuzzSupport.h"

#include "simulator/BootloaderFrameDecoder.h"
#include "simulator/SimulatedController.h"
#include "simulator/TransmissionDecoder.h"

namespace
{
using namespace ordo::simulator;

// The low three bits of an input's first byte index this table, so it must keep exactly eight
// entries unless the mask in the entry point changes with it. The last three rows leave the plain
// pattern of the first five: an unrelated keyboard, no name at all, and a known name with a number
// after it.
const char* const deviceNames[] = { "Tastrobox 3 Vint",
                                    "Tastrobox 4 Vint",
                                    "Tastrobox 5 Vint",
                                    "Tastrobox 6 Vint",
                                    "Tastrobox 8 Vint",
                                    "Some Other Keyboard",
                                    "",
                                    "Tastrobox 5 Vint 2" };

// The upper half of flags sets four faults independently of one another. blockChoice adds at most
// one block fault: its top two bits pick the kind and its low four bits the block, 0 to 15. For
// example 0x45 gives kind 1 and block 5, so refuseBlock becomes 5, while a value below 0x40 leaves
// the block faults at their defaults.
FaultPlan faultsFrom (uint8_t flags, uint8_t blockChoice)
{
    FaultPlan plan;
    plan.noConnectAck = (flags & 0x10) != 0;
    plan.noEraseAck = (flags & 0x20) != 0;
    plan.noResetAck = (flags & 0x40) != 0;
    plan.refuseReset = (flags & 0x80) != 0;
    const int block = blockChoice & 0x0F;
    switch (blockChoice >> 6)
    {
        case 1:
            plan.refuseBlock = block;
            break;
        case 2:
            plan.dropBlockAck = block;
            break;
        case 3:
            plan.unplugAfterBlock = block;
            break;
        default:
            break;
    }
    return plan;
}

void checkOutputs (const std::vector<ControllerOutput>& outputs)
{
    for (const auto& output : outputs)
    {
        ORDO_FUZZ_CHECK (output.delayMs >= 0);
        // Only replies are examined as MIDI; the delay rule above holds for every kind of output.
        if (output.kind != ControllerOutput::Kind::reply)
            continue;
        const auto* bytes = output.message.getRawData();
        // The length is tested first, so a shorter reply fails before its missing bytes are read.
        // 0x9F is a note-on on channel 16, whose two data bytes must fit in seven bits.
        ORDO_FUZZ_CHECK (output.message.getRawDataSize() == 3 && bytes[0] == 0x9F && bytes[1] <= 0x7F &&
                         bytes[2] <= 0x7F);
    }
}

void checkController (const SimulatedController& controller)
{
    const auto& bootloader = controller.getBootloader();
    ORDO_FUZZ_CHECK (bootloader.getBlocksWritten() >= 0 &&
                     bootloader.getBlocksWritten() <= SimulatedBootloader::maxBlocks);
    // Bytes and blocks must agree exactly here, whereas the installed image below is held only to
    // an upper limit.
    ORDO_FUZZ_CHECK (bootloader.getWrittenBytes().size() ==
                     (size_t) bootloader.getBlocksWritten() * BootloaderUnit::imageBytesPerBlock);
    ORDO_FUZZ_CHECK (controller.getInstalledImage().size() <=
                     (size_t) SimulatedBootloader::maxBlocks * BootloaderUnit::imageBytesPerBlock);
    ORDO_FUZZ_CHECK (controller.getErrors().size() <= ErrorLog::capacity);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ordo::fuzz::startToolkit();
    return 0;
}

// The first two bytes choose the set-up and the rest is the MIDI, used twice: for the bare
// decoders and for the whole controller. A first byte of 0x2A, for example, picks name 2
// (Tastrobox 5 Vint), sends the opening request because bit 3 is set, and withholds the erase
// acknowledgement. Reading these bytes in another order would change the meaning of every saved
// input.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ordo::fuzz::ByteReader reader (data, size);
    const auto setup = reader.byte();
    const auto blockChoice = reader.byte();
    const auto* body = reader.rest();
    const auto bodySize = reader.restSize();

    // The decoders alone, fed raw messages of any length.
    {
        ErrorLog errors;
        TransmissionDecoder transmissions (errors);
        BootloaderFrameDecoder frames;
        for (const auto& chunk : ordo::fuzz::rawChunks (body, bodySize))
        {
            const RawMessage message { chunk.data, chunk.size };
            const auto outcome = transmissions.feed (message);
            if (outcome == TransmissionDecoder::Outcome::completed)
                ORDO_FUZZ_CHECK (transmissions.getLastComplete().product <= 0x3FFF);

            const auto frame = frames.feed (message);
            // This is checked after every message, including those that complete no unit: the
            // bytes given up at one time stay below a whole block.
            ORDO_FUZZ_CHECK (frame.abandonedBytes >= 0 && frame.abandonedBytes < BootloaderUnit::blockSize);
            if (frame.unitComplete)
            {
                const auto unitSize = frame.unit.bytes.size();
                ORDO_FUZZ_CHECK (unitSize == (size_t) BootloaderUnit::frameSize ||
                                 unitSize == (size_t) BootloaderUnit::blockSize);
                juce::ignoreUnused (frame.unit.hasValidHeader(), frame.unit.hasValidChecksum());
            }
        }
        transmissions.finish();
        ORDO_FUZZ_CHECK (errors.getTexts().size() <= ErrorLog::capacity);
    }

    // The whole controller, fed what an output port carries, starting in either mode.
    SimulatedController controller (deviceNames[setup & 0x07], faultsFrom (setup, blockChoice));
    if ((setup & 0x08) != 0)
    {
        // A SysEx data byte holds seven bits, so the product code is sent as two halves, the high
        // one first. A code of 141 would go out as 0x01 0x0D.
        const uint8_t request[] = { 0xF0,
                                    0x1D,
                                    0x03,
                                    (uint8_t) ((controller.getProductCode() >> 7) & 0x7F),
                                    (uint8_t) (controller.getProductCode() & 0x7F),
                                    0x00,
                                    0x7F,
                                    0x7F,
                                    0xF7 };
        checkOutputs (controller.feed (RawMessage { request, (int) sizeof (request) }));
    }

    for (const auto& message : ordo::fuzz::midiMessagesFromStream (body, bodySize))
    {
        // The mode has to be read before feeding, since feeding may change it. The check below
        // works both ways: a silent switch fails, and so does an announcement of ports without a
        // switch.
        const auto modeBefore = controller.getMode();
        const auto outputs = controller.feed (message);
        checkOutputs (outputs);
        const bool announcedChange = std::any_of (outputs.begin(), outputs.end(),
                                                  [] (const ControllerOutput& o) {
                                                      return o.kind == ControllerOutput::Kind::showBootloaderPorts ||
                                                             o.kind == ControllerOutput::Kind::showNormalPorts;
                                                  });
        ORDO_FUZZ_CHECK ((controller.getMode() != modeBefore) == announcedChange);
    }
    // Whatever settings it took, its controls send whole channel messages or nothing.
    for (int controlId = 0; controlId <= 8; ++controlId)
        for (int position : { -1, 0, 1, 64, 87, 127, 128 })
        {
            // The positions include -1 and 128, just outside the MIDI data range, so out-of-range
            // requests are played as well. A result counts as played exactly when it holds at
            // least one message.
            const auto played = controller.play (controlId, position);
            ORDO_FUZZ_CHECK (played.played() != played.messages.empty());
            for (const auto& message : played.messages)
            {
                const auto* bytes = message.getRawData();
                const int length = message.getRawDataSize();
                // Status bytes 0x80 to 0xEF are the channel messages, which rules out SysEx and
                // other system messages. Program change and channel pressure have one data byte
                // and the others two, hence both lengths.
                ORDO_FUZZ_CHECK ((length == 2 || length == 3) && bytes[0] >= 0x80 && bytes[0] <= 0xEF);
                for (int i = 1; i < length; ++i)
                    ORDO_FUZZ_CHECK (bytes[i] <= 0x7F);
            }
        }

    controller.finish();
    checkController (controller);
    ORDO_FUZZ_CHECK (juce::JSON::toString (controller.toJson()).isNotEmpty());
    return 0;
}
