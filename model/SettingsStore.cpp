/*
 * Keeps the mappings in memory and lets the file follow behind. Opening fills the tree or settles
 * that this store must not write; from then on reads are answered from memory. Storing a tree
 * marks it pending and starts a timer, whose callback writes it and starts the timer again after a
 * failure. The destructor makes the last attempt, and its result goes nowhere. Problems found
 * while opening wait as text until someone is there to tell them.
 */
#include "model/SettingsStore.h"

#include "model/SettingsFile.h"
#include "model/WholeFileWrite.h"
#include "text/OutsideXml.h"

#include <utility>

namespace ordo
{

namespace
{
    /** Far more copies than anyone keeps: past them, the file is left where it is. */
    constexpr int mostDamagedCopies = 100;

    /** The first free name of Qrel.conf.damaged, Qrel.conf.damaged-2, ...; none past the limit. */
    juce::File freeDamagedName (const juce::File& file)
    {
        for (int number = 1; number <= mostDamagedCopies; ++number)
        {
            const auto name = file.getFileName() + ".damaged" + (number > 1 ? "-" + juce::String (number) : "");
            const auto candidate = file.getSiblingFile (name);
            // A link whose target is gone does not exist as a file, yet its name is taken, so both
            // are tested.
            if (! candidate.exists() && ! candidate.isSymbolicLink())
                return candidate;
        }
        return {};
    }
} // namespace

SettingsStore::SettingsStore (Access access, int writeDelay)
    : file (settingsFilePath())
    , writeDelayMs (writeDelay)
    , writes (access == Access::readAndWrite)
{
    open();
}

SettingsStore::~SettingsStore()
{
    writePendingNow();
}

void SettingsStore::open()
{
    auto read = readSettingsFile (file);
    switch (read.outcome)
    {
        case SettingsFileRead::Outcome::read:
            // With no "modes" entry the tree stays invalid, which is no problem to report.
            if (read.stored.modes != nullptr)
                modes = text::treeFromOutsideXml (*read.stored.modes);
            return;

        case SettingsFileRead::Outcome::unreadable:
            if (writes)
                untold = "The settings file could not be read: " + read.reason +
                         ". The default mappings are used, and the settings file is left as it is: nothing is "
                         "written to it until the program starts again.";
            // Set for the store's whole life: storeModes then never marks anything pending, so no
            // path leads to a write.
            writes = false;
            return;

        case SettingsFileRead::Outcome::damaged:
            if (! writes)
                return;
            // An empty name means that no free one was left. After a successful move `writes`
            // stays true, and the next write creates a fresh file.
            if (const auto aside = freeDamagedName (file); aside != juce::File() && file.moveFileTo (aside))
            {
                untold = "The settings file " + file.getFullPathName() +
                         " could not be read as settings; it was kept as " + aside.getFileName() +
                         ". The default mappings are used.";
                return;
            }
            untold = "The settings file " + file.getFullPathName() +
                     " could not be read as settings, nor be set aside. The default mappings are used, and "
                     "nothing is written to the settings file until the program starts again.";
            writes = false;
            return;
    }
}

juce::ValueTree SettingsStore::storedModes() const
{
    return modes.createCopy();
}

void SettingsStore::storeModes (const juce::ValueTree& modesToStore)
{
    // A copy, so that later edits to the caller's tree stay out of the file; it is kept even when
    // this store does not write.
    modes = modesToStore.createCopy();
    pending = writes;
    if (pending)
        startTimer (writeDelayMs);
}

void SettingsStore::tellProblemsTo (ProblemTeller newTeller)
{
    teller = std::move (newTeller);
    // Emptied as it is told, so a teller set later does not repeat it.
    if (untold.isNotEmpty())
        tell (std::exchange (untold, {}));
}

void SettingsStore::tell (const juce::String& text)
{
    if (teller != nullptr)
        teller (text);
}

void SettingsStore::timerCallback()
{
    const auto written = writePendingNow();
    if (written.failed())
    {
        // Only the first failure in a row finds the flag false and is told; the retries stay
        // quiet.
        if (! std::exchange (writeFailing, true))
            tell (written.getErrorMessage());
        // writePendingNow stopped the timer, so the retry has to be scheduled here.
        startTimer (writeDelayMs);
    }
    else
    {
        writeFailing = false;
    }
}

juce::Result SettingsStore::writePendingNow()
{
    stopTimer();
    if (! pending)
        return juce::Result::ok();

    // Written to a new file that is renamed over the old one: a crash while writing leaves the old
    // one. Not the toolkit's replaceWithData: on Windows its ReplaceFile, when it fails part-way,
    // can leave no file under the name at all.
    auto written = file.getParentDirectory().createDirectory();
    if (written.wasOk())
    {
        const auto data = settingsFileData (modes);
        written = writeFileWhole (file, [&data] (juce::OutputStream& out)
                                  { return out.write (data.getData(), data.getSize()); });
    }
    if (written.failed())
        return juce::Result::fail ("The settings could not be written to " + file.getFullPathName() + " (" +
                                   written.getErrorMessage() +
                                   "). The mappings are kept while the program runs; it tries again every few "
                                   "seconds and when it ends.");

    // Reached only after success: a failure leaves the tree pending for the next attempt.
    pending = false;
    return juce::Result::ok();
}

} // namespace ordo
