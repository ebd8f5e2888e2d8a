#include "support/PrivateJackServer.h"

#include "midi/jack/JackClient.h"

#include <jack/jack.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace ordo::test
{

namespace
{
    juce::String uniqueSuffix()
    {
        return juce::String (::getpid()) + "-" + juce::String::toHexString (juce::Random().nextInt());
    }

    void stopProcess (pid_t pid)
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
} // namespace

bool PrivateJackServer::overPipeWire()
{
    // "3.0.0.0 (using PipeWire 0.3.65)" from PipeWire's library, "1.9.21" from jackd2's.
    return juce::String (jack_get_version_string()).contains ("PipeWire");
}

PrivateJackServer::PrivateJackServer()
{
    juce::StringPairArray environment;
    if (overPipeWire())
    {
        // Its own folders: the socket goes in the runtime folder, and no user's configuration is read.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ordo-pw-" + uniqueSuffix());
        const auto runtime = folder.getChildFile ("run");
        runtime.createDirectory();
        folder.getChildFile ("config").createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        environment.set ("XDG_RUNTIME_DIR", runtime.getFullPathName());
        environment.set ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName());
        ::unsetenv ("PIPEWIRE_REMOTE");
        ::unsetenv ("PIPEWIRE_RUNTIME_DIR");
        if (! spawn ({ "pipewire" }, environment))
            return;
    }
    else
    {
        // Synchronous (-S): without real-time scheduling a late client would otherwise miss periods.
        const auto name = "ordo-test-" + uniqueSuffix();
        environment.set ("JACK_DEFAULT_SERVER", name);
        environment.set ("JACK_NO_AUDIO_RESERVATION", "1");
        if (! spawn ({ "jackd", "-S", "-r", "-n", name, "-d", "dummy", "-r", "48000", "-p", "256" }, environment))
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

bool PrivateJackServer::spawn (const juce::StringArray& words, const juce::StringPairArray& environment)
{
    // The server and everything this process opens afterwards see the same variables.
    for (const auto& key : environment.getAllKeys())
        ::setenv (key.toRawUTF8(), environment[key].toRawUTF8(), 1);

    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (const_cast<char*> (word.toRawUTF8()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
        pid = -1;
    return pid > 0;
}

PrivateJackServer::~PrivateJackServer()
{
    resume();
    probeClient.reset();
    if (pid > 0)
        stopProcess (pid);
    if (folder != juce::File())
        folder.deleteRecursively();
}

void PrivateJackServer::kill()
{
    if (pid <= 0)
        return;
    resume();
    probeClient.reset();
    ::kill (pid, SIGTERM);
    int status = 0;
    ::waitpid (pid, &status, 0);
    pid = -1;
    running = false;
}

void PrivateJackServer::pause()
{
    if (pid <= 0 || paused)
        return;
    paused = ::kill (pid, SIGSTOP) == 0;

    // The clients of a period under way still run it to its end, handing it on among themselves:
    // paused once no period has ended for 100 ms.
    int last = probe.periods.load();
    for (int still = 0, waited = 0; still < 20 && waited < 400; ++waited)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        const int now = probe.periods.load();
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

void PrivateJackServer::resume()
{
    if (pid > 0 && paused)
        ::kill (pid, SIGCONT);
    paused = false;
}

void PrivateJackServer::pointAtNoServer()
{
    // jackd2's clients look for a server by name, PipeWire's for a socket in the runtime folder.
    const auto unused = "ordo-test-none-" + juce::String (::getpid());
    ::setenv ("JACK_DEFAULT_SERVER", unused.toRawUTF8(), 1);
    const auto nowhere = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (unused);
    ::setenv ("XDG_RUNTIME_DIR", nowhere.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("PIPEWIRE_REMOTE");
    ::unsetenv ("PIPEWIRE_RUNTIME_DIR");
}

} // namespace ordo::test
