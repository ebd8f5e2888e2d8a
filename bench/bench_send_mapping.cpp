// Wall time of one mapping transmission on the virtual MIDI backend, beside the pauses the
// controller needs (2 ms after the mode-select message, 20 x 1 ms while the block goes out).

#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/Sleeper.h"
#include "startup/ModelStartUp.h"
#include "startup/PortLayerChoice.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
/** The thread's real sleep, or no pauses at all while `skipped` is set. */
struct SkippableSleeper final : ordo::Sleeper
{
    // Read on every call, so main can switch the pauses off between two series without rebuilding
    // the context that was given this sleeper.
    bool skipped = false;
    void sleepMilliseconds (int milliseconds) override
    {
        if (! skipped)
            ordo::threadSleeper().sleepMilliseconds (milliseconds);
    }
};
} // namespace

// Times three series and compares their medians: the pauses alone, whole transmissions, and
// transmissions with the pauses skipped. Exits with 1 if a warm-up transmission fails.
int main()
{
    ::setenv ("ORDO_MIDI", "virtual", 1);
    // The random UUID gives each run a folder of its own, so that simultaneous runs don't share
    // settings. The variable is set before the context is created.
    const auto settingsFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("ordo-bench-" + juce::Uuid().toString());
    ::setenv ("ORDO_SETTINGS_DIR", settingsFolder.getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juce;
    ordo::startup::StartUpChoices choices;
    choices.writeSettingsAtExit = false;
    SkippableSleeper sleeper;
    // Held by pointer so that main can destroy the context before it deletes the settings folder.
    // The sleeper is declared earlier and therefore outlives it.
    auto context = std::make_unique<ordo::startup::ProgramContext> (&ordo::startup::createPortLayerFromEnvironment,
                                                                    choices, sleeper);
    auto* link = &context->link();
    link->setCurrentMode (ControlMode::cubase);

    const auto deviceName = juce::SystemStats::getEnvironmentVariable ("ORDO_VIRTUAL_DEVICE", "Tastrobox 5 Vint");
    link->setOutputDeviceName (deviceName);

    constexpr int warmUpRuns = 5, measuredRuns = 100;
    // 2 + 20 x 1 = 22 ms. This is only the baseline for the overhead figure; changing it doesn't
    // alter any sleep.
    constexpr double requiredPausesMs = 22.0;

    // These runs are left out of the timings, so that first-use costs don't distort them, and they
    // show that the device accepts a mapping before anything is measured.
    for (int i = 0; i < warmUpRuns; ++i)
    {
        auto result = link->sendMapping (deviceName);
        if (result.failed())
        {
            std::fprintf (stderr, "sendMapping failed: %s\n", result.getErrorMessage().toRawUTF8());
            context = nullptr;
            settingsFolder.deleteRecursively();
            return 1;
        }
    }

    // The same pauses alone, to tell the system's sleep precision apart from the sending.
    std::vector<double> pauseTimes;
    // A quarter of the measured runs, 25 here, each sleeping in the same 21 steps as a
    // transmission, because every separate sleep can overshoot.
    for (int i = 0; i < measuredRuns / 4; ++i)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        sleeper.sleepMilliseconds (2);
        for (int p = 0; p < 20; ++p)
            sleeper.sleepMilliseconds (1);
        pauseTimes.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) *
                              1000.0);
    }
    std::sort (pauseTimes.begin(), pauseTimes.end());

    std::vector<double> times;
    for (int i = 0; i < measuredRuns; ++i)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        link->sendMapping (deviceName);
        times.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) *
                         1000.0);
    }
    std::sort (times.begin(), times.end());

    // And the sending alone, with the pauses skipped.
    sleeper.skipped = true;
    std::vector<double> sendTimes;
    for (int i = 0; i < measuredRuns; ++i)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        link->sendMapping (deviceName);
        sendTimes.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) *
                             1000.0);
    }
    sleeper.skipped = false;
    std::sort (sendTimes.begin(), sendTimes.end());

    // Relies on the sort above. With 100 values this takes index 50, the upper of the two middle
    // ones, without averaging them.
    const auto median = times[times.size() / 2];
    double mean = 0;
    for (auto t : times)
        mean += t;
    mean /= (double) times.size();

    std::printf ("sendMapping on the virtual backend, %d runs to \"%s\"\n", measuredRuns, deviceName.toRawUTF8());
    std::printf ("  required pauses: %.1f ms\n", requiredPausesMs);
    std::printf ("  wall time: min %.2f ms, median %.2f ms, mean %.2f ms, max %.2f ms\n", times.front(), median, mean,
                 times.back());
    std::printf ("  the 21 pauses alone: median %.2f ms\n", pauseTimes[pauseTimes.size() / 2]);
    std::printf ("  the 42 messages alone, no pauses: median %.3f ms\n", sendTimes[sendTimes.size() / 2]);
    // A median of 23.1 ms gives (23.1 - 22) / 22 = 5 %; the target is met below 24.2 ms. Sleep
    // overshoot counts as overhead here, which is why the pauses alone are printed too.
    std::printf ("  overhead beyond the pauses (median): %.1f %% (target under 10 %%)\n",
                 (median - requiredPausesMs) / requiredPausesMs * 100.0);

    // The context goes first, while JUCE is still initialised and before its settings folder is
    // removed.
    context = nullptr;
    settingsFolder.deleteRecursively();
    return 0;
}
