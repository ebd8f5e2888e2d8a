#pragma once

#include "simulator/ControlPlayer.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace ordo::simhost
{

/** What a `play <control id> <value>` line asks for. */
struct PlayRequest
{
    int controlId = 0;
    int value = 0;
};

/**
    Reads one line of input: a play request, or nothing with the reason in `problem` (empty for a
    blank line, which asks for nothing).
*/
std::optional<PlayRequest> parsePlayLine (const std::string& line, std::string& problem);

/**
    Reads lines from a file descriptor (vint-ordo-sim's standard input) on a thread of its own and
    plays each `play` line; every other line, and every play that sends nothing, is reported
    through `report` with the reason. It stops at the end of the input or when it goes, and never
    ends the program: a simulator started without input keeps running.
*/
class PlayLineReader
{
public:
    using Player = std::function<simulator::PlayedControl (int controlId, int value)>;
    using Reporter = std::function<void (const std::string& text)>;

    PlayLineReader (int fileDescriptor, Player player, Reporter report);
    ~PlayLineReader();

    PlayLineReader (const PlayLineReader&) = delete;
    PlayLineReader& operator= (const PlayLineReader&) = delete;

    /** A line longer than this is dropped whole. */
    static constexpr size_t longestLine = 1024;

    /** Handles one line as the reader does (for tests). */
    static void handleLine (const std::string& line, const Player& player, const Reporter& report);

private:
    void readLoop();

    const int fd;
    const Player player;
    const Reporter report;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

} // namespace ordo::simhost
