#pragma once

#include <string>
#include <vector>

namespace ordo::startup
{

/**
    The program's command line as UTF-8 text, its own name first. On Windows it is read again
    from the wide command line: argv holds the words in the ANSI code page, where a file named
    "Préréglage ♪.ordo" loses the characters the code page lacks. Elsewhere argv as it is.
*/
std::vector<std::string> programArguments (int argc, char** argv);

/**
    For the life of a program that prints UTF-8 text. On Windows a console then shows that text
    as such (its output code page is UTF-8 until this goes, then the one it had), and standard
    output and error are binary, so that the bytes written, line ends included, are the same as
    on Linux. Elsewhere it changes nothing.
*/
class Utf8ConsoleOutput
{
public:
    Utf8ConsoleOutput();
    ~Utf8ConsoleOutput();

    Utf8ConsoleOutput (const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator= (const Utf8ConsoleOutput&) = delete;

private:
    [[maybe_unused]] unsigned previousCodePage = 0; // Windows' console only
};

/**
    Lets a window program answer on the command line. On Windows such a program gets no console
    of its own: unless its output is redirected (a file, a pipe), what it prints goes to the
    console of the command prompt that started it, when there is one. Elsewhere it changes nothing.
*/
void useParentConsoleForOutput();

} // namespace ordo::startup
