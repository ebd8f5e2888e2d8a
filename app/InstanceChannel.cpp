#include "app/InstanceChannel.h"

namespace ordo
{

namespace
{
    constexpr juce::uint32 channelMagic = 0x4f52444f; // "ORDO"
    constexpr int pipeTimeoutMs = 1000;

    class Sender : public juce::InterprocessConnection
    {
    public:
        Sender()
            : juce::InterprocessConnection (false, channelMagic)
        {
        }
        ~Sender() override { disconnect(); }
        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived (const juce::MemoryBlock&) override {}
    };
} // namespace

/** Accepts one connection at a time; every message is a command line. */
class InstanceChannel::Listener : public juce::InterprocessConnection
{
public:
    Listener (const juce::String& pipeName, std::function<void (const juce::String&)> callback)
        : juce::InterprocessConnection (true, channelMagic)
        , name (pipeName)
        , onMessage (std::move (callback))
    {
        listen();
    }

    ~Listener() override { disconnect(); }

    void connectionMade() override {}

    void connectionLost() override
    {
        // The pipe serves one sender at a time: open it again for the next start.
        juce::MessageManager::callAsync (
            [safe = juce::WeakReference<Listener> (this)]
            {
                if (auto* self = safe.get())
                    self->listen();
            });
    }

    void messageReceived (const juce::MemoryBlock& message) override
    {
        if (onMessage != nullptr)
            onMessage (message.toString());
    }

private:
    void listen()
    {
        disconnect();
        createPipe (name, -1, false);
    }

    juce::String name;
    std::function<void (const juce::String&)> onMessage;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Listener)
};

InstanceChannel::InstanceChannel (const juce::String& applicationName,
                                  std::function<void (const juce::String&)> onAnotherInstance)
    : listener (std::make_unique<Listener> (pipeNameFor (applicationName), std::move (onAnotherInstance)))
{
}

InstanceChannel::~InstanceChannel() = default;

juce::String InstanceChannel::pipeNameFor (const juce::String& applicationName)
{
    // One pipe per user and application: another user's instance is not ours to raise.
    auto user = juce::SystemStats::getLogonName();
    return (applicationName + "_" + user).removeCharacters (" /\\:");
}

bool InstanceChannel::sendToRunningInstance (const juce::String& applicationName, const juce::String& commandLine)
{
    Sender sender;
    if (! sender.connectToPipe (pipeNameFor (applicationName), pipeTimeoutMs))
        return false;

    juce::MemoryBlock message (commandLine.toRawUTF8(), commandLine.getNumBytesAsUTF8());
    return sender.sendMessage (message);
}

} // namespace ordo
