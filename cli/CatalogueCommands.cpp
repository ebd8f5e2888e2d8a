/*
 * Runs the two commands that talk to the firmware server: one prints the list for a product code,
 * the other saves the image of one list entry to a file. Both check their arguments first, then
 * start a watcher thread that turns an end signal into a cancelled transfer, and then get the list
 * through the same helper. The download goes on to pick an entry by its place in that list, holds
 * the whole image in memory and writes the file last.
 */
#include "cli/Commands.h"

#include "cli/EndSignalWait.h"

#include "upgrader/catalogue/CatalogueIdentifiers.h"
#include "upgrader/catalogue/FirmwareCatalogueClient.h"
#include "upgrader/catalogue/FirmwareServer.h"

#include <atomic>
#include <thread>

namespace ordo::cli
{

namespace
{
    /**
        While it lives, SIGINT and SIGTERM (on Windows Ctrl+C and the console closing) cancel the
        requests to the firmware server: the command then ends as a failed one, leaving nothing
        half-written behind.
    */
    class CancelOnEndSignal
    {
    public:
        // The cancel object is kept by reference and used from the watcher thread, so it must
        // outlive this one.
        explicit CancelOnEndSignal (orlo::TransferCancel& cancelToSet)
            : cancel (cancelToSet)
            , watcher ([this] { watch(); })
        {
        }

        ~CancelOnEndSignal()
        {
            // Must come before the join, or watch() would not leave its loop. The join then takes
            // about 50 ms at most, the length of one wait.
            finished = true;
            watcher.join();
        }

        // The watcher thread holds this object's address, so the object must stay where it was
        // made.
        CancelOnEndSignal (const CancelOnEndSignal&) = delete;
        CancelOnEndSignal& operator= (const CancelOnEndSignal&) = delete;

    private:
        void watch()
        {
            while (! finished)
            {
                if (endSignal.wait (50))
                {
                    cancel.cancel();
                    return;
                }
            }
        }

        orlo::TransferCancel& cancel;
        EndSignalWait endSignal;
        std::atomic<bool> finished { false };
        std::thread watcher; // last: it starts once the signals are caught
    };

    /** Fetches the list as the wizard does; on failure prints why and gives nothing. */
    std::optional<juce::ValueTree> fetchList (int productCode, orlo::TransferCancel& cancel, int& status)
    {
        // A rejected override would otherwise read as a server that is merely down.
        const auto root = orlo::firmwareServerRoot();
        if (! root.isUsable())
        {
            status = fail (root.problem);
            return std::nullopt;
        }

        juce::ValueTree firmwares (orlo::catalogueIds::firmwares);
        const auto result = orlo::fetchFirmwareList (productCode, firmwares, {}, &cancel);
        if (result.failed())
        {
            // Both failure paths set status before giving nothing, so the callers can return it as
            // it is.
            status = fail (result.getErrorMessage());
            return std::nullopt;
        }
        return firmwares;
    }
} // namespace

int runCatalogue (const Arguments& args, startup::ProgramContext&)
{
    const auto productCode = Arguments::parseInteger (args.positional()[0]);
    if (! productCode)
        return usageError ("The product code must be a whole number: " + args.positional()[0]);

    orlo::TransferCancel cancel;
    // Declared after cancel and so destroyed before it: the watcher has been joined by the time
    // cancel goes.
    const CancelOnEndSignal cancelOnSignal (cancel);
    int status = 0;
    const auto firmwares = fetchList (*productCode, cancel, status);
    if (! firmwares)
        return status;

    for (const auto& entry : *firmwares)
        printLine (entry.getProperty (orlo::catalogueIds::name).toString() + "\t" +
                   entry.getProperty (orlo::catalogueIds::version).toString() + "\t" +
                   orlo::firmwareDownloadAddress (entry));
    return 0;
}

int runDownload (const Arguments& args, startup::ProgramContext&)
{
    const auto productCode = Arguments::parseInteger (args.positional()[0]);
    // Counted from 0 in the order in which runCatalogue prints the list; without --entry the first
    // one is taken.
    const auto index = Arguments::parseInteger (args.get ("entry", "0"));
    const auto out = args.get ("out");
    if (! productCode)
        return usageError ("The product code must be a whole number: " + args.positional()[0]);
    if (! index)
        return usageError ("The entry index must be a whole number: " + args.get ("entry"));
    // An empty value gets past the command table, which asks only that --out is there.
    if (out.isEmpty())
        return usageError ("The output file name is empty");

    orlo::TransferCancel cancel;
    const CancelOnEndSignal cancelOnSignal (cancel);
    int status = 0;
    const auto firmwares = fetchList (*productCode, cancel, status);
    if (! firmwares)
        return status;

    // parseInteger lets negative numbers through, and the list's length is known only now: with 3
    // entries, 0 to 2 pass and 3 fails.
    if (*index < 0 || *index >= firmwares->getNumChildren())
        return fail ("There is no entry " + juce::String (*index) + ": the list for product " +
                     juce::String (*productCode) + " has " + juce::String (firmwares->getNumChildren()) +
                     " entries (0 to " + juce::String (firmwares->getNumChildren() - 1) + ")");

    const auto download =
        orlo::downloadFirmwareImage (firmwares->getChild (*index), orlo::CatalogueLimits().image, &cancel);
    if (! download.succeeded())
        return fail (download.result.getErrorMessage());

    // A relative name starts from the working directory, an absolute one stands as it is. The data
    // goes to a temporary file that then takes the target's place.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (out);
    if (! target.replaceWithData (download.image.getData(), download.image.getSize()))
        return fail ("Could not write " + target.getFullPathName());
    return 0;
}

} // namespace ordo::cli
