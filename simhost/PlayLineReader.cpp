/*
 * Turns lines of text into control movements. The reader's own thread polls the descriptor,
 * gathers bytes into lines and passes each to handleLine(), which parses it, calls the player and
 * reports what was refused. The player and the reporter therefore run on that thread, and both
 * must stay usable until the destructor has joined it.
 */
#include "simhost/PlayLineReader.h"

#include <cerrno>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace ordo::simhost
{

namespace
{
    std::optional<int> wholeNumber (const std::string& word)
    {
        const size_t start = ! word.empty() && word[0] == '-' ? 1 : 0;
        // Nine digits reach 999999999 at most, which fits a 32-bit int, so stoi cannot throw for
        // overflow. A lone "-" has no digits and is refused here too.
        if (word.size() == start || word.size() - start > 9)
            return std::nullopt;
        for (size_t i = start; i < word.size(); ++i)
            if (word[i] < '0' || word[i] > '9')
                return std::nullopt;
        return std::stoi (word);
    }

    /** The line as it can be shown: control characters and bytes beyond ASCII become '?'. */
    std::string printable (const std::string& line)
    {
        std::string shown;
        for (auto c : line.substr (0, 80))
            shown += (c >= 0x20 && c < 0x7F) ? c : '?';
        return line.size() > 80 ? shown + "..." : shown;
    }
} // namespace

std::optional<PlayRequest> parsePlayLine (const std::string& line, std::string& problem)
{
    problem.clear();
    std::istringstream words (line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;)
        tokens.push_back (word);

    if (tokens.empty())
        return std::nullopt;
    if (tokens[0] != "play")
    {
        problem = "not a command (the one command is: play <control id> <value>)";
        return std::nullopt;
    }

    // A wrong number of words leaves both values empty, so it ends in the same message as a word
    // that is not a number.
    const auto id = tokens.size() == 3 ? wholeNumber (tokens[1]) : std::nullopt;
    const auto value = tokens.size() == 3 ? wholeNumber (tokens[2]) : std::nullopt;
    if (! id || ! value)
    {
        problem = "play takes two whole numbers: play <control id> <value>";
        return std::nullopt;
    }
    return PlayRequest { *id, *value };
}

void PlayLineReader::handleLine (const std::string& line, const Player& play, const Reporter& report)
{
    std::string problem;
    const auto request = parsePlayLine (line, problem);
    if (! request)
    {
        // A blank line leaves the problem empty and passes without a report.
        if (! problem.empty())
            report ("ignored \"" + printable (line) + "\": " + problem);
        return;
    }

    const auto played = play (request->controlId, request->value);
    if (! played.played())
        report ("play " + std::to_string (request->controlId) + " " + std::to_string (request->value) +
                " sent nothing: " + played.problem.toStdString());
}

// The thread is the last member declared and so starts last, when everything readLoop() uses is
// already built.
PlayLineReader::PlayLineReader (int fileDescriptor, Player playerToUse, Reporter reporter)
    : fd (fileDescriptor)
    , player (std::move (playerToUse))
    , report (std::move (reporter))
    , thread ([this] { readLoop(); })
{
}

PlayLineReader::~PlayLineReader()
{
    // The loop sees the flag after its current poll of at most 100 ms, or after the line it is
    // handling, and the join waits for that.
    stopping = true;
    thread.join();
}

void PlayLineReader::readLoop()
{
    std::string line;
    bool dropping = false; // the rest of a line that grew too long
    char buffer[512];

    while (! stopping)
    {
        // Looks every tenth of a second whether it should stop, since a read would block for good.
        pollfd waiting { fd, POLLIN, 0 };
        const int ready = ::poll (&waiting, 1, 100);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
        {
            if (ready < 0)
                return;
            continue;
        }

        const auto count = ::read (fd, buffer, sizeof (buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break; // the end of the input, or one that cannot be read

        for (ssize_t i = 0; i < count; ++i)
        {
            if (buffer[i] != '\n')
            {
                // A line of exactly 1024 characters is still accepted. The next character reports
                // it once and starts dropping, which lasts until the line break.
                if (! dropping && line.size() < longestLine)
                    line += buffer[i];
                else if (! dropping)
                {
                    report ("ignored a line longer than " + std::to_string (longestLine) + " characters");
                    dropping = true;
                    line.clear();
                }
                continue;
            }
            // A carriage return before the line break stays in the line, but parsePlayLine()
            // splits at whitespace and so ignores it.
            if (! dropping)
                handleLine (line, player, report);
            line.clear();
            dropping = false;
        }
    }

    // A last line without its line break still counts.
    if (! stopping && ! dropping && ! line.empty())
        handleLine (line, player, report);
}

} // namespace ordo::simhost
