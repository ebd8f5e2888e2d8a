/*
 * Plays the device side of a firmware transfer in memory. Messages sent through a fake output are
 * logged and handed to the scripted bootloader, which joins them into bytes and the bytes into
 * command frames or write blocks. For each complete one it asks the script for an answer, which
 * goes back through the layer to the input callback. All of this happens inside the sender's own
 * call, so a reply can arrive before the send returns.
 */
#include "upgrader/core/ScriptedBootloader.h"

#include "upgrader/core/BootloaderProtocol.h"

namespace upgrader_test
{

namespace
{
    class FakeOutput : public ordo::midi::MidiOutputPort
    {
    public:
        FakeOutput (FakePortLayer& l, juce::String n)
            : layer (l)
            , name (std::move (n))
        {
            ++layer.openOutputs;
        }
        ~FakeOutput() override { --layer.openOutputs; }

        juce::String getName() const override { return name; }

        bool sendMessageNow (const juce::MidiMessage& message) override
        {
            // Zero refuses, a positive count is used up by one per message, and a negative count
            // sets no limit. With 2, two messages pass and the third is neither logged nor handed
            // on.
            if (layer.takenBeforeRefusing == 0)
                return false;
            if (layer.takenBeforeRefusing > 0)
                --layer.takenBeforeRefusing;
            layer.sent[name].push_back (message);
            if (layer.onSend)
                layer.onSend (name, message);
            return true;
        }

        bool sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            // Stops at the first refusal; messages taken before it stay in the log.
            for (auto m : buffer)
                if (! sendMessageNow (m.getMessage()))
                    return false;
            return true;
        }

    private:
        FakePortLayer& layer;
        juce::String name;
    };

    class FakeInput : public ordo::midi::MidiInputPort
    {
    public:
        FakeInput (FakePortLayer& l, juce::String n)
            : layer (l)
            , name (std::move (n))
        {
        }
        ~FakeInput() override { stop(); }
        juce::String getName() const override { return name; }
        void start() override { started = true; }
        void stop() override
        {
            started = false;
            // The layer has one callback slot, held by the input opened last. Closing an earlier
            // input with another name must leave that slot alone.
            if (layer.callbackPort == name)
                layer.callback = nullptr;
        }

        bool started = false;

    private:
        FakePortLayer& layer;
        juce::String name;
    };
} // namespace

std::unique_ptr<ordo::midi::MidiOutputPort> FakePortLayer::openOutput (const juce::String& name)
{
    if (! outputs.contains (name))
        return nullptr;
    return std::make_unique<FakeOutput> (*this, name);
}

std::unique_ptr<ordo::midi::MidiInputPort> FakePortLayer::openInput (const juce::String& name,
                                                                     ordo::midi::MidiInputCallback& cb)
{
    if (! inputs.contains (name))
        return nullptr;
    callback = &cb;
    callbackPort = name;
    return std::make_unique<FakeInput> (*this, name);
}

void FakePortLayer::reply (uint8_t note, uint8_t velocity)
{
    if (callback != nullptr)
        callback->handleIncomingMidiMessage (callbackPort, juce::MidiMessage (0x9F, note, velocity));
}

ScriptedBootloader::ScriptedBootloader (FakePortLayer& l)
    : layer (l)
{
    // The lambda keeps a pointer to this object, so it must outlive any sending through the layer.
    layer.onSend = [this] (const juce::String&, const juce::MidiMessage& m) { take (m); };
}

void ScriptedBootloader::take (const juce::MidiMessage& message)
{
    ++messagesSent;
    auto* raw = message.getRawData();

    if (message.getRawDataSize() == 3 && raw[0] == 0x8F)
    {
        pending.clear();
        return;
    }

    // Raw bytes are compared because JUCE by default treats a note-on with velocity 0 as a
    // note-off, and here velocity 0 is a valid low half.
    if (message.getRawDataSize() != 3 || raw[0] != 0x9F)
        return;

    // The note carries the high four bits and the velocity the low four: note 0x0A with velocity
    // 0x05 gives 0xA5.
    byteReceived ((uint8_t) ((raw[1] << 4) | raw[2]));
}

void ScriptedBootloader::byteReceived (uint8_t byte)
{
    pending.push_back (byte);

    // Byte 14 tells a write from other commands. Until it arrives the shorter length applies, so
    // frameSize must exceed 14 or a write would be cut off early.
    const bool isWrite = pending.size() > 14 && pending[14] == orlo::bootloader::writeCommand;
    const size_t expected = isWrite ? (size_t) orlo::bootloader::blockSize : (size_t) orlo::bootloader::frameSize;
    if (pending.size() < expected)
        return;

    Received r { isWrite ? Received::block : Received::command, pending };
    // Emptied before the script replies, since the receiver may send its next bytes from within
    // that reply and they must start a new frame.
    pending.clear();
    received.push_back (r);

    int blockIndex = -1;
    if (isWrite)
    {
        blockIndex = blocks++;
        // Bytes 17 to 528 are the payload, so a block must hold at least 529 bytes.
        writtenImage.insert (writtenImage.end(), r.bytes.begin() + 17, r.bytes.begin() + 17 + 512);
    }

    // An empty result sends nothing, which lets a script play a silent device. Otherwise the
    // command byte returns as the note, with the script's value as velocity.
    if (script)
        if (auto velocity = script (r, blockIndex))
            layer.reply (r.bytes[14], *velocity);
}

} // namespace upgrader_test
