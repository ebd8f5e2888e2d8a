// Arbitrary MIDI from a keyboard in its bootloader: through the reply parser byte-exactly, through
// the bootloader link's input callback as an input port delivers it, and as the only answers a
// whole transfer gets.

#include "FuzzSupport.h"

#include "upgrader/core/BootloaderProtocol.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiInputHandler.h"

#include <string>

namespace
{
using namespace orlo;

/** The flags a reply must set, straight from the reply rules. */
struct ExpectedFlags
{
    bool connect = false, erase = false, block = false, reset = false, refusal = false;
    int blocksSent = 0, blocksAcknowledged = 0;

    void apply (const uint8_t* data, int size)
    {
        // Real-time bytes are no part of a reply; only a note that names a command is one.
        uint8_t bytes[3] {};
        int count = 0;
        for (int i = 0; i < size && count < 3; ++i)
            if (data[i] < 0xF8)
                bytes[count++] = data[i];
        const bool command = bytes[1] == 0x00 || bytes[1] == 0x01 || bytes[1] == 0x02 || bytes[1] == 0x7F;
        if (count < 3 || bytes[0] != 0x9F || ! command)
            return;
        if (bytes[2] == 0x7F)
            refusal = true;
        else if (bytes[1] == 0x00)
            erase = true;
        else if (bytes[1] == 0x01)
        {
            // An acknowledgement counts only for a block sent and not yet acknowledged.
            if (blocksAcknowledged < blocksSent)
            {
                ++blocksAcknowledged;
                block = true;
            }
        }
        else if (bytes[1] == 0x02)
            reset = true;
        else
            connect = true;
    }

    bool matches (const bootloader::ReplyFlags& flags) const
    {
        return flags.connectAcknowledged == connect && flags.eraseAcknowledged == erase &&
               flags.blockAcknowledged == block && flags.resetAcknowledged == reset &&
               flags.refusalReceived == refusal && flags.blocksAcknowledged == blocksAcknowledged;
    }
};

struct QuietOwner : UpgradeOwner
{
    int getProductCode() const override { return 143; }
    void setUpgradeProgress (int value, int total) override
    {
        // The last block of an image that is not a whole number of blocks counts up to its end.
        ORDO_FUZZ_CHECK (value >= 0 && value < total + bootloader::bytesPerBlock);
    }
    void setStatusText (const juce::String&) override {}
};

struct NoPorts : ordo::midi::MidiPortLayer
{
    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return {}; }
    std::unique_ptr<ordo::midi::MidiOutputPort> openOutput (const juce::String&) override { return nullptr; }
    std::unique_ptr<ordo::midi::MidiInputPort> openInput (const juce::String&, ordo::midi::MidiInputCallback&) override
    {
        return nullptr;
    }
};

struct CountingOutput : ordo::midi::MidiOutputPort
{
    juce::String getName() const override { return "Orlo firmware upgrade"; }
    bool sendMessageNow (const juce::MidiMessage& message) override
    {
        ORDO_FUZZ_CHECK (message.getRawDataSize() == 3);
        ++sent;
        return true;
    }
    bool sendBlockOfMessagesNow (const juce::MidiBuffer&) override { return true; }
    long sent = 0;
};

/** Each poll hands the next message to the input callback, as if it had just arrived; no real waiting. */
struct ReplayingClock : UpgradeClock
{
    ReplayingClock (const std::vector<juce::MidiMessage>& toDeliver, MidiInputHandler& receiver)
        : messages (toDeliver)
        , handler (receiver)
    {
    }

    void sleep (int) override {}
    void poll (int, const std::function<bool()>&) override
    {
        ++polls;
        if (next < messages.size())
            handler.handleIncomingMidiMessage ("Orlo firmware upgrade", messages[next++]);
    }

    const std::vector<juce::MidiMessage>& messages;
    MidiInputHandler& handler;
    size_t next = 0;
    long polls = 0;
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ordo::fuzz::startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ordo::fuzz::ByteReader reader (data, size);
    const int imageSize = bootloader::smallestImageSize + reader.byte() * 8;
    const auto* body = reader.rest();
    const auto bodySize = reader.restSize();

    // Raw messages of any length, straight into the parser.
    {
        bootloader::ReplyFlags flags;
        ExpectedFlags expected;
        flags.blocksSent = expected.blocksSent = 2; // two blocks out, so that acknowledgements count
        for (const auto& chunk : ordo::fuzz::rawChunks (body, bodySize))
        {
            bootloader::parseReply (chunk.data, chunk.size, flags);
            expected.apply (chunk.data, chunk.size);
            ORDO_FUZZ_CHECK (expected.matches (flags));
        }
    }

    // The same bytes as an input port delivers them, through the link's callback.
    const auto messages = ordo::fuzz::midiMessagesFromStream (body, bodySize);
    QuietOwner owner;
    NoPorts noPorts;
    {
        MidiInputHandler handler (owner, noPorts, notWindows);
        ExpectedFlags expected;
        for (const auto& message : messages)
        {
            handler.handleIncomingMidiMessage ("Orlo firmware upgrade", message);
            expected.apply (message.getRawData(), message.getRawDataSize());
            ORDO_FUZZ_CHECK (expected.matches (handler.replyFlags()));
        }
    }

    // A whole transfer whose every wait sees the next of these messages and nothing else.
    {
        // The paced transfer (Windows 10), the longer of the two.
        MidiInputHandler handler (owner, noPorts, 7);
        ReplayingClock clock (messages, handler);
        const auto& flags = handler.replyFlags();
        CountingOutput output;
        std::vector<uint8_t> image ((size_t) imageSize, 0x5A);
        auto transfer = handler.transferOver (output, clock);
        const auto result = transfer.run (image.data(), (uint32_t) image.size(), 143);

        const auto blocks = bootloader::blockCountFor (imageSize);
        if (result.wasOk())
        {
            // Connect, erase, every block and the reset were each acknowledged by a message of their own.
            ORDO_FUZZ_CHECK (clock.next >= (size_t) (3 + blocks));
            ORDO_FUZZ_CHECK (output.sent == 3 * (1 + 17) + blocks * bootloader::blockSize);
        }
        else
        {
            static const juce::StringArray failures { transferTexts::noConnect, transferTexts::noErase,
                                                      transferTexts::noWrite, transferTexts::powerCycle };
            ORDO_FUZZ_CHECK (failures.contains (result.getErrorMessage()));
        }
        // Every wait ends: at most one wait period per command and two per block.
        ORDO_FUZZ_CHECK (clock.polls <= (long) (3 + 2 * blocks) * bootloader::pollsPerWaitPeriod);
        ORDO_FUZZ_CHECK (! flags.connectAcknowledged && ! flags.eraseAcknowledged && ! flags.blockAcknowledged &&
                         ! flags.resetAcknowledged && ! flags.refusalReceived);
    }
    return 0;
}
