// Any command line (words separated by NUL bytes) through the command-line tool's conversion of
// its arguments into text and its parser: the command table, the options and the whole-number reader.

#include "FuzzSupport.h"

#include "cli/CommandLineTool.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ordo::fuzz::startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The words as the system hands them to main(), which turns them into text.
    std::vector<std::string> arguments { "vint-ordo-cli" };
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
    {
        if (i == size || data[i] == 0)
        {
            arguments.emplace_back (reinterpret_cast<const char*> (data + start), i - start);
            start = i + 1;
        }
    }
    std::vector<const char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (argument.c_str());

    const auto converted = ordo::cli::argumentWords ((int) argv.size(), argv.data());
    if (! converted)
        return 0; // refused as a usage error
    const auto& words = *converted;
    ORDO_FUZZ_CHECK (words.size() == (int) arguments.size() - 1);
    for (int i = 0; i < words.size(); ++i)
        ORDO_FUZZ_CHECK (words[i].toStdString() == arguments[(size_t) i + 1]);

    static const juce::StringArray commands {
        "ports", "send", "upgrade", "catalogue", "download", "settings", "monitor"
    };
    if (const auto parsed = ordo::cli::parseCommandLine (words))
    {
        ORDO_FUZZ_CHECK (commands.contains (parsed->command));
        ORDO_FUZZ_CHECK (parsed->command == words[0]);
        ORDO_FUZZ_CHECK (parsed->arguments.positional().size() <= 1);
        for (const auto& positional : parsed->arguments.positional())
            ORDO_FUZZ_CHECK (words.contains (positional));
    }

    for (const auto& word : words)
    {
        const auto value = ordo::cli::Arguments::parseInteger (word);
        if (! value)
            continue;
        // Only whole decimal numbers are read, and they read as what they say.
        const auto digits = word.startsWithChar ('-') ? word.substring (1) : word;
        ORDO_FUZZ_CHECK (digits.isNotEmpty() && digits.containsOnly ("0123456789"));
        ORDO_FUZZ_CHECK (digits.length() <= 10 && (juce::int64) *value == word.getLargeIntValue());
    }
    return 0;
}
