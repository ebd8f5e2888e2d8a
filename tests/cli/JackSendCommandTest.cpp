// The send command over a JACK server of the test's own that stops while the mapping goes out.

#include "ToolContext.h"
#include "midi/jack/JackMidiBackend.h"
#include "support/Fixtures.h"
#include "support/JackPeer.h"
#include "support/PrivateJackServer.h"
#include "support/WaitUntil.h"

namespace
{
/** The JACK backend, whose server stops the moment an output has been opened and connected. */
class StoppingAfterOpenLayer : public ordo::midi::JackMidiBackend
{
public:
    explicit StoppingAfterOpenLayer (ordo::test::PrivateJackServer& serverToStop)
        : server (serverToStop)
    {
    }

    std::unique_ptr<ordo::midi::MidiOutputPort> openOutput (const juce::String& name) override
    {
        auto port = JackMidiBackend::openOutput (name);
        server.pause();
        return port;
    }

private:
    ordo::test::PrivateJackServer& server;
};
} // namespace

TEST (JackSendCommand, AMappingThatNeverLeftForAStoppedServerIsAFailureNotDone)
{
    ordo::test::PrivateJackServer server;
    ASSERT_TRUE (server.isRunning());
    ordo::test::JackPeer keyboard ("Keyboard");
    ASSERT_TRUE (keyboard.isOpen()) << keyboard.error;

    ordo::test::ToolContext tool;
    tool.usePorts (std::make_unique<StoppingAfterOpenLayer> (server));
    const auto mapping = ordo::test::modelFixture ("logic.ordo").getFullPathName();
    const auto run = ordo::test::runToolCapturing ({ "send", mapping, "--port", "Keyboard:in" }, tool);

    EXPECT_EQ (run.status, 1);
    EXPECT_EQ (run.out, "");
    EXPECT_NE (run.err.find ("Keyboard:in: could not open device"), std::string::npos) << run.err;
    EXPECT_EQ (run.err.find ("Done!"), std::string::npos) << run.err;

    // Nothing of it arrives late either, once the server runs again (as it must before the ports
    // and the client are closed). The wait only gives the server periods to deliver what might be
    // left; nothing is sent again.
    server.resume();
    const auto periods = keyboard.periods.load();
    EXPECT_TRUE (ordo::test::waitUntil ([&] { return keyboard.periods.load() > periods + 20; }, 10000));
    tool.usePorts (nullptr);
    EXPECT_TRUE (keyboard.received().empty());
}
