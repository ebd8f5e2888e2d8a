#include "support/LoopbackHttpServer.h"

#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ordo::test
{

namespace
{
    /**
        The name the server, a program of the machine the tests run on, knows a file by. A test
        program under Wine sees that machine's files through drive letters; Wine gives the
        machine's own name for them.
    */
    juce::String serverSidePath (const juce::File& file)
    {
#ifdef _WIN32
        using ToUnixName = char*(CDECL*) (LPCWSTR);
        if (auto* kernel = ::GetModuleHandleW (L"kernel32.dll"))
        {
            if (auto toUnixName = (ToUnixName) (void*) ::GetProcAddress (kernel, "wine_get_unix_file_name"))
            {
                if (char* name = toUnixName (file.getFullPathName().toWideCharPointer()))
                {
                    const auto unixName = juce::String::fromUTF8 (name);
                    ::HeapFree (::GetProcessHeap(), 0, name);
                    return unixName;
                }
            }
        }
#endif
        return file.getFullPathName();
    }

    juce::File serverScript()
    {
        return juce::File (ORDO_SOURCE_DIR).getChildFile ("tests/support/LoopbackHttpServer.py");
    }

    // The system interpreter starts fastest; a version manager's shim costs seconds on a busy machine.
    juce::String pythonInterpreter()
    {
        const juce::File system ("/usr/bin/python3");
        return system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");
    }
} // namespace

LoopbackHttpServer::LoopbackHttpServer (std::optional<Tls> tls)
    : folderHolder ("loopback-http")
{
    const auto base = folderHolder.getFile();
    folder = base.getChildFile ("served");
    portFile = base.getChildFile ("port");
    logFile = base.getChildFile ("requests.log");
    folder.createDirectory();
    logFile.create();

    juce::StringArray command {
        pythonInterpreter(), serverSidePath (serverScript()), "--root", serverSidePath (folder),
        "--port-file",       serverSidePath (portFile),       "--log",  serverSidePath (logFile)
    };
    if (tls)
    {
        secure = true;
        command.addArray ({ "--cert", serverSidePath (tls->certificate), "--key", serverSidePath (tls->key) });
    }

    if (! process.start (command, 0))
    {
        startProblem = "python3 could not be started";
        return;
    }

    // Python starts in well under a second; the generous bound is only there so that a broken
    // interpreter fails the test instead of hanging it.
    for (int attempt = 0; attempt < 2400 && port == 0; ++attempt)
    {
        if (portFile.existsAsFile())
            port = portFile.loadFileAsString().getIntValue();
        else if (! process.isRunning())
            break;
        else
            juce::Thread::sleep (25);
    }

    if (port == 0)
        startProblem = "the loopback server did not start";
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The server also quits by itself once its folder is gone. That is how it ends under Wine,
    // where the Windows test program can neither follow nor stop the Linux program it started.
    folderHolder.getFile().deleteRecursively();
#ifdef _WIN32
    process.kill();
#else
    if (process.isRunning())
    {
        process.kill();
        process.waitForProcessToFinish (5000);
    }
#endif
}

juce::String LoopbackHttpServer::rootAddress() const
{
    return juce::String (secure ? "https" : "http") + "://127.0.0.1:" + juce::String (port) + "/";
}

juce::String LoopbackHttpServer::faultyAddress (Fault fault, const juce::String& path) const
{
    const char* prefix = "";
    switch (fault)
    {
        case Fault::stallAfterHeaders:
            prefix = "stall-headers/";
            break;
        case Fault::stallMidBody:
            prefix = "stall-body/";
            break;
        case Fault::trickle:
            prefix = "trickle/";
            break;
        case Fault::endlessBody:
            prefix = "endless/";
            break;
        case Fault::hugeLength:
            prefix = "huge-length/";
            break;
        case Fault::redirectLoop:
            prefix = "redirect-loop/";
            break;
        case Fault::redirectTo:
            prefix = "redirect-to/";
            break;
        case Fault::secondFails:
            prefix = "second-fails/";
            break;
    }
    return rootAddress() + prefix + path;
}

void LoopbackHttpServer::serve (const juce::String& path, const juce::String& text) const
{
    serve (path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

void LoopbackHttpServer::serve (const juce::String& path, const juce::MemoryBlock& bytes) const
{
    auto file = folder.getChildFile (path);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    if (bytes.isEmpty())
        file.create(); // replaceWithData would delete the file instead of emptying it
    else
        file.replaceWithData (bytes.getData(), bytes.getSize());
}

void LoopbackHttpServer::clearServedFiles() const
{
    // The folder itself stays: the server quits as soon as it finds the folder gone, and it looks
    // often enough to catch even the moment between removing and remaking it.
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        child.deleteRecursively();
}

juce::StringArray LoopbackHttpServer::requests() const
{
    juce::StringArray lines;
    lines.addLines (logFile.loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

juce::MemoryBlock makeTestImage (int size, int seed)
{
    juce::MemoryBlock image ((size_t) size);
    for (int i = 0; i < size; ++i)
        image[i] = (char) ((i * 31 + seed * 7 + i / 256) & 0xff);
    return image;
}

} // namespace ordo::test
