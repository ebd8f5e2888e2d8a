/*
 * Checks the two stages that come before a command runs: argumentWords turns argv into words, and
 * parseCommandLine turns words into a command. The first drops the program name and refuses bytes
 * that are not UTF-8; the second refuses unknown commands and missing or surplus words. No command
 * is carried out here.
 */
#include "cli/CommandLineTool.h"

#include <gtest/gtest.h>

TEST (CommandLine, ShapesOfEveryCommand)
{
    struct Case
    {
        juce::StringArray args;
        const char* command; // nullptr: a usage error
    };
    // Refused rows mostly sit one word away from an accepted one, such as send without --port.
    // "Settings" is refused because command names are case-sensitive.
    const Case cases[] = {
        { { "settings" }, "settings" },
        { { "settings", "extra" }, nullptr },
        { { "ports" }, "ports" },
        { { "send", "m.ordo", "--port", "P" }, "send" },
        { { "send", "m.ordo" }, nullptr },
        { { "upgrade", "i.bin", "--port", "P", "--product", "143" }, "upgrade" },
        { { "upgrade", "i.bin", "--port" }, nullptr },
        { { "catalogue", "143" }, "catalogue" },
        { { "download", "143", "--out", "f" }, "download" },
        { { "download", "143", "--entry", "1" }, nullptr },
        { { "monitor", "--port", "P" }, "monitor" },
        { { "monitor", "--port", "P", "--seconds", "3" }, "monitor" },
        { { "monitor", "--seconds", "3" }, nullptr },
        { { "monitor", "--port", "P", "--all" }, nullptr },
        { { "Settings" }, nullptr },
        { {}, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto parsed = ordo::cli::parseCommandLine (c.args);
        ASSERT_EQ (parsed.has_value(), c.command != nullptr);
        if (parsed)
        {
            EXPECT_EQ (parsed->command, c.command);
        }
    }
}

TEST (CommandLine, ArgumentsThatAreNotUtf8AreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> argv;
        bool accepted;
    };
    // \xc3\xa9 is a whole two-byte character. A lone \xe9 announces three bytes, but a full stop
    // follows; \xe2\x82 lacks its third byte; \xc0\xad spells "-" in two bytes where one is due.
    const Case cases[] = {
        { "plain", { "vint-ordo-cli", "send", "map.ordo" }, true },
        { "UTF-8 accents", { "vint-ordo-cli", "send", "caf\xc3\xa9.ordo" }, true },
        { "a Latin-1 file name", { "vint-ordo-cli", "send", "caf\xe9.ordo" }, false },
        { "bytes that are never UTF-8", { "vint-ordo-cli", "\xff\xfe\xff" }, false },
        { "a sequence cut short", { "vint-ordo-cli", "port \xe2\x82" }, false },
        { "overlong forms, which the toolkit copies past its buffer", { "vint-ordo-cli", "\xc0\xad-\xc0\x80" }, false },
        { "no arguments", { "vint-ordo-cli" }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto words = ordo::cli::argumentWords ((int) c.argv.size(), c.argv.data());
        ASSERT_EQ (words.has_value(), c.accepted);
        if (words)
        {
            ASSERT_EQ (words->size(), (int) c.argv.size() - 1);
            // Word i is argv entry i + 1. Comparing the bytes shows that the conversion and its
            // way back change nothing.
            for (int i = 0; i < words->size(); ++i)
                EXPECT_EQ ((*words)[i].toStdString(), std::string (c.argv[(size_t) i + 1]));
        }
    }
}
