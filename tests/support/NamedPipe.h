#pragma once

#ifndef _WIN32

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ordo::test
{

/**
    A named pipe (mkfifo) for a test of code that must not open it: opening one for reading waits
    until a writer comes. Should the code open it all the same, the guard opens it for writing
    after `releaseAfterMs`, so that the reader gets an empty pipe and the test ends (and says so
    through wasReleased) instead of hanging.
*/
class NamedPipe
{
public:
    explicit NamedPipe (const juce::File& path, int releaseAfterMs = 20000)
        : file (path)
    {
        made = ::mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;
        if (made)
            guard = std::thread (
                [this, releaseAfterMs]
                {
                    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (releaseAfterMs);
                    while (! stopped)
                    {
                        std::this_thread::sleep_for (std::chrono::milliseconds (10));
                        if (std::chrono::steady_clock::now() < deadline)
                            continue;
                        // Succeeds only while someone waits to read.
                        const int writer = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                        if (writer >= 0)
                        {
                            released = true;
                            ::close (writer);
                        }
                    }
                });
    }

    ~NamedPipe()
    {
        stopped = true;
        if (guard.joinable())
            guard.join();
        file.deleteFile();
    }

    NamedPipe (const NamedPipe&) = delete;
    NamedPipe& operator= (const NamedPipe&) = delete;

    bool isReady() const { return made; }
    const juce::File& getFile() const { return file; }

    /** Whether anyone opened the pipe and waited there until the guard let them go. */
    bool wasReleased() const { return released; }

private:
    const juce::File file;
    bool made = false;
    std::atomic<bool> stopped { false }, released { false };
    std::thread guard;
};

} // namespace ordo::test

#endif
