#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ordo::test
{

/** A file server on 127.0.0.1 for one test: serves a fresh temporary folder over HTTP (or HTTPS
    with the given certificate and key) in a child process, on a port the system picks.
    Stopped and its folder removed when the object goes. */
class LoopbackHttpServer
{
public:
    struct Tls
    {
        juce::File certificate, key;
    };

    explicit LoopbackHttpServer (std::optional<Tls> tls = std::nullopt);
    ~LoopbackHttpServer();

    /** True once the server listens; false when it could not start (see problem()). */
    bool isRunning() const { return port > 0; }
    juce::String problem() const { return startProblem; }

    /** The root address with a trailing "/", e.g. "http://127.0.0.1:41234/". */
    juce::String rootAddress() const;

    /** Puts a file under the served folder. */
    void serve (const juce::String& path, const juce::String& text) const;
    void serve (const juce::String& path, const juce::MemoryBlock& bytes) const;

    /** Removes every served file, so that each of them answers 404. */
    void clearServedFiles() const;

    /** The ways the server can misbehave, each at an address of its own (see faultyAddress). */
    enum class Fault
    {
        stallAfterHeaders, // the status and headers, then nothing
        stallMidBody,      // the headers and the first 20 bytes of the file, then nothing
        trickle,           // the file a byte every 50 ms
        endlessBody,       // bytes without end and without a length
        hugeLength,        // a Content-Length of 200 MB, and bytes to match
        redirectLoop,      // a redirect to the same address, again and again
        redirectTo,        // a redirect to `path` taken as the Location: an address or "/path"
        secondFails,       // the file the first time it is asked for, 404 from then on
    };

    /** Where the server shows the fault for a served path (a stall is held for two minutes at
        most, an endless body ends after 1 GB: nothing a test leaves behind runs on). */
    juce::String faultyAddress (Fault fault, const juce::String& path) const;

    /** The requests received so far, "GET /path" each, in order of arrival. */
    juce::StringArray requests() const;

private:
    juce::TemporaryFile folderHolder;
    juce::File folder, portFile, logFile;
    juce::ChildProcess process;
    bool secure = false;
    int port = 0;
    juce::String startProblem;

    JUCE_DECLARE_NON_COPYABLE (LoopbackHttpServer)
};

/** Bytes to serve as a firmware image: a pattern that differs per seed, so that two images of
    one size have different checksums. */
juce::MemoryBlock makeTestImage (int size, int seed = 1);

} // namespace ordo::test
