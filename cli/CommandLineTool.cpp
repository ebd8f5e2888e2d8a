#include "cli/CommandLineTool.h"

#include "cli/Commands.h"

#include "ProgramVersion.h"

#include <iostream>

namespace ordo::cli
{

namespace
{
    const char* const usageText =
        "usage: vint-ordo-cli ports\n"
        "       vint-ordo-cli send <mapping.ordo> --port <name> [--product <code>]\n"
        "       vint-ordo-cli send <mapping.ordo> --all\n"
        "       vint-ordo-cli upgrade <image.bin> --port <name> [--product <code>]\n"
        "           (--product is required when <name> is the \"Orlo firmware upgrade\" port)\n"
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
        juce::StringArray requiredOptions; // "a|b": either will do
        int (*handler) (const Arguments&);
        juce::StringArray flags {};
    };

    bool hasAnyOf (const Arguments& arguments, const juce::String& alternatives)
    {
        for (const auto& name : juce::StringArray::fromTokens (alternatives, "|", {}))
            if (arguments.has (name))
                return true;
        return false;
    }
} // namespace

int run (const juce::StringArray& args)
{
    static const Command commands[] = {
        { "ports", 0, {}, {}, runPorts },
        { "send", 1, { "port", "product" }, { "port|all" }, runSend, { "all" } },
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
        auto parsed = Arguments::parse (rest, command.options, command.flags);
        if (! parsed || parsed->positional().size() != command.positionalCount)
            return usage();
        for (const auto& required : command.requiredOptions)
            if (! hasAnyOf (*parsed, required))
                return usage();
        return command.handler (*parsed);
    }
    return usage();
}

} // namespace ordo::cli
