#include "cli/CommandLineTool.h"

#include "cli/Commands.h"

#include "ProgramVersion.h"

#include <iostream>

namespace ordo::cli
{

namespace
{
    const char* const usageText = "usage: vint-ordo-cli ports\n"
                                  "       vint-ordo-cli send <mapping.ordo> --port <name> [--product <code>]\n"
                                  "       vint-ordo-cli upgrade <image.bin> --port <name> [--product <code>]\n"
                                  "       vint-ordo-cli catalogue <product code>\n"
                                  "       vint-ordo-cli download <product code> [--entry <index>] --out <file>\n"
                                  "       vint-ordo-cli --help | --version\n";

    int usage()
    {
        std::cerr << usageText;
        return 2;
    }

    struct Command
    {
        const char* name;
        int positionalCount;
        juce::StringArray options;
        juce::StringArray requiredOptions;
        int (*handler) (const Arguments&);
    };
} // namespace

int run (const juce::StringArray& args)
{
    static const Command commands[] = {
        { "ports", 0, {}, {}, runPorts },
        { "send", 1, { "port", "product" }, { "port" }, runSend },
        { "upgrade", 1, { "port", "product" }, { "port" }, runUpgrade },
        { "catalogue", 1, {}, {}, runCatalogue },
        { "download", 1, { "entry", "out" }, { "out" }, runDownload },
    };

    if (args.isEmpty())
        return usage();

    // Asked for, the usage is the answer rather than an error: standard output and success.
    if (args[0] == "--help" || args[0] == "-h")
    {
        std::cout << usageText;
        return 0;
    }
    if (args[0] == "--version")
    {
        std::cout << "vint-ordo-cli " << version::number << "\n";
        return 0;
    }

    for (const auto& command : commands)
    {
        if (args[0] != command.name)
            continue;

        juce::StringArray rest (args);
        rest.remove (0);
        auto parsed = Arguments::parse (rest, command.options);
        if (! parsed || parsed->positional().size() != command.positionalCount)
            return usage();
        for (const auto& required : command.requiredOptions)
            if (! parsed->has (required))
                return usage();
        return command.handler (*parsed);
    }
    return usage();
}

} // namespace ordo::cli
