#include "cli/Commands.h"

#include "model/Karvo.h"
#include "startup/ModelStartUp.h"

namespace ordo::cli
{

int runSend (const Arguments& args)
{
    std::optional<int> productCode;
    if (args.has ("product"))
    {
        productCode = Arguments::parseInteger (args.get ("product"));
        if (! productCode)
        {
            fail ("--product needs a whole number, not \"" + args.get ("product") + "\"");
            return 2;
        }
    }

    // The same start as the editor's, so that the parameter block holds what it would hold there.
    // Sending a file must not replace the musician's stored mappings with it.
    startup::StartUpChoices choices;
    choices.writeSettingsAtExit = false;
    const auto startUpMap = startup::startModel (choices);
    auto* link = Karvo::getInstance();
    if (link == nullptr)
        return fail ("The device link is not available");

    auto result = link->loadMapping (juce::File::getCurrentWorkingDirectory().getChildFile (args.positional()[0]));
    if (result.wasOk())
    {
        if (productCode)
            link->setPid (*productCode);
        link->setOutputDeviceName (args.get ("port"));
        result = link->sendMapping();
    }

    Karvo::deleteInstance();

    if (result.failed())
        return fail (result.getErrorMessage());
    printLine ("Done!");
    return 0;
}

} // namespace ordo::cli
