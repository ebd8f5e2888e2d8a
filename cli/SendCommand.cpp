#include "cli/Commands.h"

#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "upgrader/core/ControllerFamily.h"

namespace ordo::cli
{

namespace
{
    /** The mapping file read into the program's device link (started as the program does, with its stored settings). */
    class LoadedMapping
    {
    public:
        LoadedMapping (Karvo& deviceLink, const juce::String& path)
            : link (deviceLink)
            , result (link.loadMapping (juce::File::getCurrentWorkingDirectory().getChildFile (path)))
        {
        }

        juce::Result sendTo (const juce::String& portName, std::optional<int> productCode)
        {
            if (productCode)
                link.setPid (*productCode);
            return link.sendMapping (portName);
        }

        Karvo& link;
        const juce::Result result;
    };

    int sendToEveryKeyboard (startup::ProgramContext& context, const juce::String& mappingPath)
    {
        LoadedMapping mapping (context.link(), mappingPath);
        if (mapping.result.failed())
            return fail (mapping.result.getErrorMessage());

        const auto keyboards = orlo::listVintKeyboards (context.ports().getOutputNames());
        if (keyboards.empty())
            return fail ("No Tastrobox Vint keyboard is connected");

        int failures = 0;
        for (const auto& keyboard : keyboards)
        {
            const auto result = mapping.sendTo (keyboard.portName, keyboard.productCode);
            printLine (keyboard.portName + "\t" + (result.wasOk() ? juce::String ("Done!") : result.getErrorMessage()));
            if (result.failed())
                ++failures;
        }

        if (failures > 0)
            return fail ("The mapping did not reach " + juce::String (failures) + " of " +
                         juce::String ((int) keyboards.size()) + " keyboards");
        return 0;
    }
} // namespace

int runSend (const Arguments& args, startup::ProgramContext& context)
{
    if (args.has ("all"))
    {
        // Every keyboard gets the code its own name gives: one port or one code would contradict that.
        if (args.has ("port") || args.has ("product"))
            return usageError ("--all takes neither --port nor --product");
        return sendToEveryKeyboard (context, args.positional()[0]);
    }

    const auto portName = args.get ("port");
    std::optional<int> productCode;
    if (args.has ("product"))
    {
        productCode = Arguments::parseInteger (args.get ("product"));
        if (! productCode)
            return usageError ("--product needs a whole number, not \"" + args.get ("product") + "\"");
    }
    else if (const auto fromName = orlo::productCodeOfPort (portName); orlo::modelIndexOf (fromName) >= 0)
    {
        // As the editor and --all do: the keyboard's own name says which model it is. A name that
        // says nothing leaves the stored product code.
        productCode = fromName;
    }

    auto result = juce::Result::ok();
    {
        // The same start as the editor's, so that the parameter block holds what it would hold there.
        LoadedMapping mapping (context.link(), args.positional()[0]);
        result = mapping.result;
        if (result.wasOk())
            result = mapping.sendTo (portName, productCode);
    }

    if (result.failed())
        return fail (result.getErrorMessage());
    printLine ("Done!");
    return 0;
}

} // namespace ordo::cli
