// Time of a transfer of the largest accepted image to the simulated bootloader, beside the cost
// of the pacing pauses alone (one 1 ms sleep after every second message) measured in this run.

#include "simulator/VirtualMidiBackend.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiInputHandler.h"
#include "upgrader/core/ProductTable.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// Discards progress and status text, so no display work is counted in the measured transfer.
class SilentOwner : public orlo::UpgradeOwner
{
public:
    int getProductCode() const override { return 143; }
    void setUpgradeProgress (int, int) override {}
    void setStatusText (const juce::String&) override {}
};

double secondsSince (double startMs)
{
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

// Sleeps for real, one pause at a time: a 1 ms sleep usually overshoots, so count times 1 ms would
// set the floor too low.
double timeOfPauses (int count)
{
    auto start = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < count; ++i)
        juce::Thread::sleep (1);
    return secondsSince (start);
}

int messagesFor (int imageSize)
{
    using namespace orlo::bootloader;
    // Three command frames of 1 + frameSize messages each, plus blockSize messages per block; the
    // largest image has 124 blocks and comes to 65,774 messages.
    return 3 * (1 + frameSize) + blockCountFor (imageSize) * blockSize;
}

/** One transfer of the image to a fresh simulated controller; the time of the transfer alone. */
juce::Result transferOnce (const juce::File& file, int windowsIndex, double& seconds)
{
    using namespace orlo;
    // Setup and backend are built anew in each call, so the second transfer does not start from
    // the state the first one left.
    ordo::midi::VirtualSetup setup;
    ordo::midi::VirtualMidiBackend layer (setup);
    auto& clock = realUpgradeClock();

    auto out = layer.openOutput (setup.deviceName);
    if (out == nullptr)
        return juce::Result::fail ("no simulated controller");
    sendUpgradeModeRequest (*out, 143, clock);
    out.reset();
    // The upgrade port appears only after the mode request, so its name is polled for, at most
    // 1000 times with a wait of 5 each.
    for (int i = 0; i < 1000 && ! layer.getInputNames().contains (upgradePortName); ++i)
        clock.poll (5, nullptr);

    SilentOwner owner;
    MidiInputHandler handler (owner, layer, windowsIndex, clock);
    handler.loadFirmwareFile (file);
    handler.openDevices (upgradePortName);

    auto start = juce::Time::getMillisecondCounterHiRes();
    auto result = handler.upgradeFirmware();
    // Written for a failed transfer too; only the early return above leaves the caller's value as
    // it was.
    seconds = secondsSince (start);
    handler.closeDevices();
    return result;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    using namespace orlo;

    const int imageSize = bootloader::largestImageSize;
    // One pause per two messages: 65,774 / 2 = 32,887.
    const int pauses = messagesFor (imageSize) / 2;

    // Measured before and after the transfers, so a change of load during the run shows.
    const double pausesBefore = timeOfPauses (pauses);

    juce::MemoryBlock image ((size_t) imageSize);
    // The fixed seed gives the same image on each run, which keeps runs comparable. nextInt (0xFF)
    // excludes its bound, so bytes range from 0 to 254.
    juce::Random random (1);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = (char) random.nextInt (0xFF);
    juce::TemporaryFile file (".bin");
    file.getFile().replaceWithData (image.getData(), image.getSize());

    double unpacedSeconds = 0;
    const auto unpaced = transferOnce (file.getFile(), 6, unpacedSeconds);
    double transferSeconds = 0;
    const auto result = transferOnce (file.getFile(), 10, transferSeconds);
    const double pausesAfter = timeOfPauses (pauses);
    // The mean of both samples is the divisor: with 35 s before and 37 s after it is 36 s, and a
    // transfer of 37.8 s gives the ratio 1.05.
    const double pauseSeconds = (pausesBefore + pausesAfter) / 2;

    std::cout << "image bytes:            " << imageSize << "\n"
              << "messages:               " << messagesFor (imageSize) << "\n"
              << "pacing pauses (1 ms):   " << pauses << "\n"
              << "pauses alone:           " << pausesBefore << " s before, " << pausesAfter << " s after\n"
              << "transfer, no pacing:    " << unpacedSeconds << " s ("
              << (unpaced.wasOk() ? juce::String ("ok") : unpaced.getErrorMessage()) << ")\n"
              << "whole transfer:         " << transferSeconds << " s\n"
              << "transfer / pauses:      " << transferSeconds / pauseSeconds << " (goal <= 1.05)\n"
              << "result:                 " << (result.wasOk() ? juce::String ("ok") : result.getErrorMessage())
              << std::endl;
    // Only the paced transfer decides the exit status; the unpaced result and the ratio are just
    // printed.
    return result.wasOk() ? 0 : 1;
}
