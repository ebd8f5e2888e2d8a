/*
 * Checks how command line words are sorted into positionals, options with a value and flags, and
 * how whole numbers are read. parse takes the words, the names of options that need a value and,
 * optionally, the names of flags; it yields nothing if the words do not fit. The last test goes
 * through run and expects status 2 for unusable command lines.
 */
#include "cli/Arguments.h"
#include "cli/CommandLineTool.h"
#include "cli/ToolContext.h"

#include <gtest/gtest.h>

using ordo::cli::Arguments;

TEST (CliArguments, OptionsAndPositionals)
{
    auto parsed =
        Arguments::parse ({ "map.ordo", "--port", "Tastrobox 5 Vint", "--product", "143" }, { "port", "product" });
    ASSERT_TRUE (parsed);
    EXPECT_EQ (parsed->positional(), juce::StringArray ("map.ordo"));
    EXPECT_EQ (parsed->get ("port"), "Tastrobox 5 Vint");
    EXPECT_EQ (parsed->get ("product"), "143");
    EXPECT_FALSE (parsed->has ("entry"));
}

TEST (CliArguments, RejectsUnknownOrValuelessOptions)
{
    EXPECT_FALSE (Arguments::parse ({ "--colour", "red" }, { "port" }));
    // The option is known here, but it is the last word and so has no value.
    EXPECT_FALSE (Arguments::parse ({ "x", "--port" }, { "port" }));
}

TEST (CliArguments, FlagsTakeNoValue)
{
    auto parsed = Arguments::parse ({ "map.ordo", "--all" }, { "port" }, { "all" });
    ASSERT_TRUE (parsed);
    EXPECT_TRUE (parsed->has ("all"));
    EXPECT_FALSE (parsed->has ("port"));
    EXPECT_EQ (parsed->positional(), juce::StringArray ("map.ordo"));

    // A flag is a flag only where the command knows it.
    EXPECT_FALSE (Arguments::parse ({ "map.ordo", "--all" }, { "port" }));
    // --all is a known flag this time; the refusal comes from --port, which lacks its value.
    EXPECT_FALSE (Arguments::parse ({ "--all", "--port" }, { "port" }, { "all" }));
}

TEST (CliArguments, Integers)
{
    struct Case
    {
        const char* text;
        std::optional<int> expected;
    };
    // The whole text must be a number within int: 2147483647 is the largest accepted and one more
    // is refused, not wrapped. The smallest is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int.
    const Case cases[] = { { "143", 143 },
                           { "-1", -1 },
                           { "0", 0 },
                           { "", std::nullopt },
                           { "14x", std::nullopt },
                           { "-", std::nullopt },
                           { "9999999999", std::nullopt },
                           { " 1", std::nullopt },
                           { "2147483647", 2147483647 },
                           { "-2147483648", -2147483647 - 1 },
                           { "2147483648", std::nullopt } };
    for (const auto& c : cases)
        EXPECT_EQ (Arguments::parseInteger (c.text), c.expected) << c.text;
}

TEST (CliArguments, UsageErrorsGiveStatusTwo)
{
    ordo::test::ToolContext tool;
    EXPECT_EQ (ordo::cli::run ({}, tool.forRun()), 2);
    EXPECT_EQ (ordo::cli::run ({ "frobnicate" }, tool.forRun()), 2);
    EXPECT_EQ (ordo::cli::run ({ "send", "map.ordo" }, tool.forRun()), 2); // --port (or --all) is required
    EXPECT_EQ (ordo::cli::run ({ "ports", "extra" }, tool.forRun()), 2);
}
