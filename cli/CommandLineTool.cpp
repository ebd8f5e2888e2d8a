/*
 * Turns the program's arguments into a call of one command. A static table gives each command's
 * shape and handler; the words are converted to text, checked against the matching row, and only
 * then handed to the handler together with the program's context. Requests for help or the version
 * are answered before the table is consulted. A line that fits no row ends with the usage on
 * standard error and status 2, without any handler having run.
 */
#include "cli/CommandLineTool.h"

#include "cli/Commands.h"
#include "startup/PortLayerChoice.h"
#include "text/OutsideText.h"

#include "ProgramVersion.h"

#include <cstring>
#include <iostream>

namespace ordo::cli
{

namespace
{
    // Written by hand beside the table in findCommand, so a new command or option has to be added
    // in both places.
    const char* const usageText =
        "usage: vint-ordo-cli ports\n"
        "       vint-ordo-cli send <mapping.ordo> --port <name> [--product <code>]\n"
        "       vint-ordo-cli send <mapping.ordo> --all\n"
        "       vint-ordo-cli upgrade <image.bin> --port <name> [--product <code>]\n"
        "           (--product is required when <name> is the \"Orlo firmware upgrade\" port)\n"
        "       vint-ordo-cli catalogue <product code>\n"
        "       vint-ordo-cli download <product code> [--entry <index>] --out <file>\n"
        "       vint-ordo-cli settings\n"
        "       vint-ordo-cli monitor --port <input port> [--seconds N]\n"
        "       vint-ordo-cli --help | --version\n";

    const char* const environmentText =
        "\n"
        "Without a keyboard: ORDO_MIDI=virtual puts a simulated keyboard named \"Tastrobox 5 Vint\"\n"
        "(or as ORDO_VIRTUAL_DEVICE says) in place of the system's MIDI ports; ORDO_MIDI=jack uses\n"
        "a JACK server's ports. The manual page vint-ordo-cli(1) lists every variable.\n";

    int usage()
    {
        std::cerr << usageText;
        return 2;
    }

    int unknownCommand (const juce::String& word)
    {
        std::cerr << "vint-ordo-cli: unknown command \"" << word.toStdString() << "\"\n";
        return usage();
    }

    // One row of the command table. Names stand without their leading dashes; options take a
    // value, flags take none.
    struct Command
    {
        const char* name;
        // An exact count: one word too many is refused just as one too few, so handlers may read
        // positional()[0] unchecked when this is 1.
        int positionalCount;
        juce::StringArray options;
        juce::StringArray requiredOptions; // "a|b": either will do
        int (*handler) (const Arguments&, startup::ProgramContext&);
        // Last and with a default, so that rows without flags can leave it out.
        juce::StringArray flags {};
    };

    const Command* findCommand (const juce::String& name)
    {
        // Static, so the pointers given out stay valid after the function returns.
        static const Command commands[] = {
            { "ports", 0, {}, {}, runPorts },
            { "send", 1, { "port", "product" }, { "port|all" }, runSend, { "all" } },
            { "upgrade", 1, { "port", "product" }, { "port" }, runUpgrade },
            { "catalogue", 1, {}, {}, runCatalogue },
            { "download", 1, { "entry", "out" }, { "out" }, runDownload },
            { "settings", 0, {}, {}, runSettings },
            { "monitor", 0, { "port", "seconds" }, { "port" }, runMonitor },
        };

        for (const auto& command : commands)
            if (name == command.name)
                return &command;
        return nullptr;
    }

    bool hasAnyOf (const Arguments& arguments, const juce::String& alternatives)
    {
        // "port|all" becomes "port" and "all", and one of them is enough; a plain "out" is a
        // single token. Only presence counts, so an empty value passes.
        for (const auto& name : juce::StringArray::fromTokens (alternatives, "|", {}))
            if (arguments.has (name))
                return true;
        return false;
    }
} // namespace

std::optional<juce::StringArray> argumentWords (int argc, const char* const* argv)
{
    juce::StringArray words;
    // Starts at 1, as argv[0] is the program and not one of its arguments.
    for (int i = 1; i < argc; ++i)
    {
        // The toolkit's conversion assumes well-formed UTF-8 and overruns its buffer on anything
        // else (a file name in another encoding, for instance).
        if (! text::isWellFormedUtf8 (argv[i], std::strlen (argv[i])))
            return std::nullopt;
        words.add (juce::String::fromUTF8 (argv[i]));
    }
    return words;
}

std::optional<CommandLine> parseCommandLine (const juce::StringArray& args)
{
    if (args.isEmpty())
        return std::nullopt;

    const auto* command = findCommand (args[0]);
    if (command == nullptr)
        return std::nullopt;

    // Works on a copy without the command word, so that the first positional is the word after it.
    juce::StringArray rest (args);
    rest.remove (0);
    auto parsed = Arguments::parse (rest, command->options, command->flags);
    if (! parsed || parsed->positional().size() != command->positionalCount)
        return std::nullopt;
    for (const auto& required : command->requiredOptions)
        if (! hasAnyOf (*parsed, required))
            return std::nullopt;
    return CommandLine { command->name, std::move (*parsed) };
}

int run (const juce::StringArray& args, startup::ProgramContext& context)
{
    // Asked for, the usage is the answer rather than an error: standard output and success.
    if (! args.isEmpty() && (args[0] == "--help" || args[0] == "-h"))
    {
        std::cout << usageText << environmentText;
        return 0;
    }
    if (! args.isEmpty() && args[0] == "--version")
    {
        std::cout << "vint-ordo-cli " << version::number << "\n";
        return 0;
    }

    // An empty line is let through here: parseCommandLine then gives nothing, and the plain usage
    // follows without an unknown command being named.
    if (! args.isEmpty() && findCommand (args[0]) == nullptr)
        return unknownCommand (args[0]);

    const auto commandLine = parseCommandLine (args);
    if (! commandLine)
        return usage();
    // The lookup cannot give null here, since parseCommandLine has just found the same name in the
    // same table.
    return findCommand (commandLine->command)->handler (commandLine->arguments, context);
}

std::unique_ptr<startup::ProgramContext> createProgramContext()
{
    // Sending a file must not replace the musician's stored mappings with it.
    startup::StartUpChoices choices;
    choices.writeSettingsAtExit = false;
    // The function itself is passed, not a port layer made here, which leaves the call to the
    // context.
    return std::make_unique<startup::ProgramContext> (&startup::createPortLayerFromEnvironment, choices);
}

} // namespace ordo::cli
