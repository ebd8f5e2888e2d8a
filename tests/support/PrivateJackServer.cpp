#include "support/PrivateJackServer.h"

#include "midi/JackClient.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace ordo::test
{

PrivateJackServer::PrivateJackServer()
    : name ("ordo-test-" + juce::String (::getpid()) + "-" + juce::String::toHexString (juce::Random().nextInt()))
{
    ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    ::setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);

    // Synchronous (-S): without real-time scheduling a late client would otherwise miss periods.
    juce::StringArray words { "jackd", "-S", "-r", "-n", name, "-d", "dummy", "-r", "48000", "-p", "256" };
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (const_cast<char*> (word.toRawUTF8()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp (&pid, "jackd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
    {
        pid = -1;
        return;
    }

    // Ready once a client can join and the server runs periods; a failed attempt costs a few milliseconds.
    // The probe stays until the server goes: a client that leaves while the next one joins can
    // make the server fail the newcomer.
    for (int attempt = 0; attempt < 200 && ! running; ++attempt)
    {
        juce::String error;
        midi::JackClient::Listeners listeners;
        listeners.realtime = &probe;
        probeClient = midi::JackClient::open ("ordo-test-probe", false, std::move (listeners), error);
        if (probeClient != nullptr && probeClient->activate())
            for (int wait = 0; wait < 400 && ! running; ++wait)
            {
                running = probe.periods > 3;
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        if (! running)
        {
            probeClient.reset();
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    }
}

PrivateJackServer::~PrivateJackServer()
{
    probeClient.reset();
    if (pid > 0)
    {
        ::kill (pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid (pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        if (::waitpid (pid, &status, WNOHANG) == 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
        }
    }
}

void PrivateJackServer::kill()
{
    if (pid <= 0)
        return;
    probeClient.reset();
    ::kill (pid, SIGTERM);
    int status = 0;
    ::waitpid (pid, &status, 0);
    pid = -1;
    running = false;
}

void PrivateJackServer::pointAtNoServer()
{
    const auto unused = "ordo-test-none-" + juce::String (::getpid());
    ::setenv ("JACK_DEFAULT_SERVER", unused.toRawUTF8(), 1);
}

} // namespace ordo::test
