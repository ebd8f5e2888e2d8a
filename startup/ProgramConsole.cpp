/*
 * Carries a program's text in and out as UTF-8. On Windows the arguments are converted from the
 * wide command line, and the output object sets up the streams and the code page for as long as it
 * lives; a window program joins its parent's console through a separate call. Elsewhere argv is
 * copied and the rest does nothing.
 */
#include "startup/ProgramConsole.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace ordo::startup
{

#ifdef _WIN32
namespace
{
    std::string toUtf8 (const wchar_t* text)
    {
        const int size = ::WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        // The size counts the closing zero: "é" gives 3, kept as 2 bytes. 1 is an empty text and 0
        // a failure; both give an empty string.
        if (size <= 1)
            return {};
        std::string converted ((size_t) size - 1, '\0');
        ::WideCharToMultiByte (CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
        return converted;
    }

    bool isConsole (FILE* stream)
    {
        DWORD mode = 0;
        // The call fails for a file or a pipe, which is how those are told from a console.
        return ::GetConsoleMode ((HANDLE)::_get_osfhandle (::_fileno (stream)), &mode) != 0;
    }

    bool hasUsableHandle (DWORD which)
    {
        const auto handle = ::GetStdHandle (which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType (handle) != FILE_TYPE_UNKNOWN;
    }
} // namespace
#endif

std::vector<std::string> programArguments (int argc, char** argv)
{
#ifdef _WIN32
    int count = 0;
    if (auto** words = ::CommandLineToArgvW (::GetCommandLineW(), &count))
    {
        std::vector<std::string> arguments;
        for (int i = 0; i < count; ++i)
            arguments.push_back (toUtf8 (words[i]));
        ::LocalFree (words);
        return arguments;
    }
#endif
    // Windows gets here too when the wide command line could not be split.
    return std::vector<std::string> (argv, argv + argc);
}

Utf8ConsoleOutput::Utf8ConsoleOutput()
{
#ifdef _WIN32
    previousCodePage = ::GetConsoleOutputCP();
    if (previousCodePage != 0)
        ::SetConsoleOutputCP (CP_UTF8);
    for (auto* stream : { stdout, stderr })
    {
        ::_setmode (::_fileno (stream), _O_BINARY);
        // A console gets each line in one write: a character split across two writes would be
        // shown as two broken ones. The programs end their lines with a flush.
        if (isConsole (stream))
            std::setvbuf (stream, nullptr, _IOFBF, 4096);
    }
#endif
}

Utf8ConsoleOutput::~Utf8ConsoleOutput()
{
#ifdef _WIN32
    // Buffered text has to go out while the console still reads it as UTF-8.
    std::fflush (stdout);
    std::fflush (stderr);
    if (previousCodePage != 0)
        ::SetConsoleOutputCP (previousCodePage);
#endif
}

void useParentConsoleForOutput()
{
#ifdef _WIN32
    const bool outputRedirected = hasUsableHandle (STD_OUTPUT_HANDLE);
    const bool errorRedirected = hasUsableHandle (STD_ERROR_HANDLE);
    if ((outputRedirected && errorRedirected) || ! ::AttachConsole (ATTACH_PARENT_PROCESS))
        return;
    // Reopening gives a text-mode stream, so a Utf8ConsoleOutput made earlier would lose its
    // binary mode here.
    if (! outputRedirected)
        std::freopen ("CONOUT$", "w", stdout);
    if (! errorRedirected)
        std::freopen ("CONOUT$", "w", stderr);
#endif
}

} // namespace ordo::startup
