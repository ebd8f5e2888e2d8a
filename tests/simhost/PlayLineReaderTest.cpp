/*
 * Feeds text lines to the reader and compares what it plays and reports with expected event lists.
 * The first test calls handleLine directly, one line at a time; the other two give the reader a
 * pipe and let it work in the background while the test watches. Recorder supplies both callbacks
 * and keeps their events in one list, so the order of a play and its report is checked too. The
 * callbacks point back at the Recorder, so it has to outlive the reader.
 */
#include "simhost/PlayLineReader.h"

#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

using ordo::simhost::PlayLineReader;

namespace
{
/** Records what the reader played and reported; plays the keys' 0..48 and the other controls' 0..127. */
struct Recorder
{
    std::mutex mutex;
    std::vector<std::string> events;

    // Records the call before judging it, so a refused value still leaves its play event. Only
    // values above 127 get a problem; a negative one such as -3 counts as played.
    PlayLineReader::Player player()
    {
        return [this] (int id, int value)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            events.push_back ("play " + std::to_string (id) + " " + std::to_string (value));
            ordo::simulator::PlayedControl played;
            if (value > 127)
                played.problem = "a position is 0 to 127";
            return played;
        };
    }

    PlayLineReader::Reporter reporter()
    {
        return [this] (const std::string& text)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            events.push_back ("report: " + text);
        };
    }

    // Returns a copy made under the lock, so that the test can look at the events while the reader
    // may still be adding to them.
    std::vector<std::string> snapshot()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return events;
    }
};
} // namespace

TEST (PlayLineReader, PlaysPlayLinesAndReportsEverythingElse)
{
    struct Case
    {
        const char* line;
        const char* expected; // nullptr: nothing at all
    };
    const Case cases[] = {
        { "play 5 100", "play 5 100" },
        { "  play\t1   48 \r", "play 1 48" },
        { "play 9 -3", "play 9 -3" }, // the controller judges ids and values
        { "", nullptr },
        { "   ", nullptr },
        { "play 5 200", "play 5 200|report: play 5 200 sent nothing: a position is 0 to 127" },
        { "play 5", "report: ignored \"play 5\": play takes two whole numbers: play <control id> <value>" },
        { "play 5 1 2", "report: ignored \"play 5 1 2\": play takes two whole numbers: play <control id> <value>" },
        { "play five 1", "report: ignored \"play five 1\": play takes two whole numbers: play <control id> <value>" },
        { "play 5 0x10", "report: ignored \"play 5 0x10\": play takes two whole numbers: play <control id> <value>" },
        { "play 5 99999999999",
          "report: ignored \"play 5 99999999999\": play takes two whole numbers: play <control id> <value>" },
        { "PLAY 5 1", "report: ignored \"PLAY 5 1\": not a command (the one command is: play <control id> <value>)" },
        { "quit", "report: ignored \"quit\": not a command (the one command is: play <control id> <value>)" },
        { "caf\xc3\xa9\x01",
          "report: ignored \"caf???\": not a command (the one command is: play <control id> <value>)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        Recorder recorder;
        PlayLineReader::handleLine (c.line, recorder.player(), recorder.reporter());
        // Events are joined with a bar, so one string checks both their number and their order; a
        // line that causes nothing gives an empty string.
        std::string joined;
        for (const auto& event : recorder.snapshot())
            joined += (joined.empty() ? "" : "|") + event;
        EXPECT_EQ (joined, c.expected != nullptr ? c.expected : "");
    }
}

TEST (PlayLineReader, ReadsLinesInPiecesUntilTheInputEnds)
{
    int pipeEnds[2];
    ASSERT_EQ (::pipe (pipeEnds), 0);
    Recorder recorder;
    {
        PlayLineReader reader (pipeEnds[0], recorder.player(), recorder.reporter());
        auto write = [&] (const std::string& text)
        { ASSERT_EQ (::write (pipeEnds[1], text.data(), text.size()), (ssize_t) text.size()); };
        write ("play 1 ");
        write ("0\nplay 2 127\n");
        // 1034 characters, ten over the limit: the whole line must be dropped with a single
        // report, and reading must pick up again after its line break.
        write (std::string (PlayLineReader::longestLine + 10, 'x') + "\nplay 3 ");
        write ("64");
        ::close (pipeEnds[1]); // the last line has no line break

        // The reader ends by itself at the end of the input; it is waited for when it goes.
        for (int i = 0; i < 500 && recorder.snapshot().size() < 4; ++i)
            usleep (10000);
    }
    ::close (pipeEnds[0]);

    const std::vector<std::string> expected { "play 1 0", "play 2 127",
                                              "report: ignored a line longer than 1024 characters", "play 3 64" };
    EXPECT_EQ (recorder.snapshot(), expected);
}

TEST (PlayLineReader, GoesWhileTheInputStaysOpen)
{
    int pipeEnds[2];
    ASSERT_EQ (::pipe (pipeEnds), 0);
    Recorder recorder;
    {
        PlayLineReader reader (pipeEnds[0], recorder.player(), recorder.reporter());
        // Gives the reader time to be waiting for input. The write end is still open, so no end of
        // input comes to release it, and its destructor has to return all the same.
        usleep (50000);
    }
    EXPECT_TRUE (recorder.snapshot().empty());
    ::close (pipeEnds[1]);
    ::close (pipeEnds[0]);
}
