// Soak: 1,000 "Send Data" runs and 30 whole firmware upgrades of a 4 KB image in one process, on the
// virtual backend, with faults interleaved. Prints the resident memory at the start, after the
// first send and upgrade, and at the end, and every run whose outcome was not the expected one.
// Goal: no such failure, and less than 2 MB of growth.
//
// A wait for a reply that never comes lasts a tenth of its real length here (a wait period about
// 0.6 s instead of 6 s), so that the faults cost seconds rather than minutes; replies that come
// arrive long before either limit.

#include "midi/MidiPortLayer.h"
#include "model/Identifiers.h"
#include "model/Karvo.h"
#include "model/LabelTables.h"
#include "model/MappingTree.h"
#include "model/ParameterBlock.h"
#include "simulator/SimulatedController.h"
#include "simulator/VirtualMidiBackend.h"
#include "startup/ModelStartUp.h"
#include "tests/support/SwappableParts.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiInputHandler.h"
#include "upgrader/core/ProductTable.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr int sendRuns = 1000;
constexpr int upgradeRuns = 30;
constexpr int imageSize = 4096;
const juce::String deviceName ("Tastrobox 5 Vint");
const juce::String missingDevice ("Tastrobox 8 Vint");

/** Resident memory of this process in kilobytes, as the system counts it. */
long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::atol (line.c_str() + 6);
    return -1;
}

struct ShortWaits : orlo::UpgradeClock
{
    void sleep (int milliseconds) override { orlo::realUpgradeClock().sleep (milliseconds); }
    void poll (int milliseconds, const std::function<bool()>& replyArrived) override
    {
        orlo::realUpgradeClock().poll (juce::jmax (1, milliseconds / 10), replyArrived);
    }
};

struct SilentOwner : orlo::UpgradeOwner
{
    int getProductCode() const override { return 143; }
    void setUpgradeProgress (int, int) override {}
    void setStatusText (const juce::String&) override {}
};

/** A fault plan for an upgrade and the transfer's outcome it must lead to. */
struct UpgradeCase
{
    const char* faults;
    const char* expected; // nullptr: success
};

const UpgradeCase upgradeCases[] = {
    { "", nullptr },
    { "ack-delay-ms:3", nullptr },
    { "no-connect-ack", orlo::transferTexts::noConnect },
    { "", nullptr },
    { "no-erase-ack", orlo::transferTexts::noErase },
    { "refuse-block:2", orlo::transferTexts::noWrite },
    { "drop-block-ack:5", orlo::transferTexts::noWrite },
    { "unplug-after-block:1", orlo::transferTexts::noWrite },
    { "refuse-reset", orlo::transferTexts::refused },
    { "no-reset-ack", orlo::transferTexts::powerCycle },
};

class Soak
{
public:
    /** The keyboards plug into these ports, under this device link. */
    Soak (ordo::test::SwappablePortLayer& portsToUse, Karvo& linkToUse)
        : ports (portsToUse)
        , deviceLink (linkToUse)
    {
        image.setSize (imageSize);
        for (int i = 0; i < imageSize; ++i)
            static_cast<juce::uint8*> (image.getData())[i] = (juce::uint8) ((i * 31 + 7) % 251);
        imageFile.getFile().replaceWithData (image.getData(), image.getSize());
        imageSha = juce::SHA256 (image).toHexString();
        useKeyboard ("");
    }

    ~Soak() { ports.use (nullptr); }

    /** A freshly plugged keyboard that injects these faults in its bootloader. */
    void useKeyboard (const char* faults)
    {
        ordo::midi::VirtualSetup setup;
        setup.deviceName = deviceName;
        setup.faults = ordo::simulator::FaultPlan::parse (faults);
        auto layer = std::make_unique<ordo::midi::VirtualMidiBackend> (setup);
        backend = layer.get();
        ports.use (std::move (layer));
    }

    void send (int run)
    {
        auto& link = deviceLink;

        // Vary what is sent: the mode, an edited value, now and then a mapping file round trip.
        link.setCurrentMode (modeFromIndex (run % 4));
        MappingTree (link.getCurrentMap()).getControlById (2).setProperty (ids::value, run % 128, nullptr);
        if (run % 10 == 0)
        {
            if (link.saveMapping (mappingFile.getFile()).failed() || link.loadMapping (mappingFile.getFile()).failed())
                report ("send", run, "the mapping file round trip failed");
        }

        // Every 25th run aims at a keyboard that is not plugged in.
        const bool toMissing = run % 25 == 24;
        const auto result = link.sendMapping (toMissing ? missingDevice : deviceName);

        if (toMissing)
        {
            if (result.getErrorMessage() != missingDevice + ": device does not exist")
                report ("send", run, "expected the missing device's failure, got: " + describe (result));
            return;
        }
        if (result.failed())
        {
            report ("send", run, result.getErrorMessage());
            return;
        }

        const auto expected = link.getParameterBlock().transmittedBytes();
        backend->inspectController (
            [&] (const ordo::simulator::SimulatedController& controller)
            {
                const auto& last = controller.getTransmissions().getLastComplete();
                if (! std::equal (expected.begin(), expected.end(), last.data.begin()) ||
                    ! controller.getErrors().isEmpty())
                    report ("send", run, "the keyboard did not receive the block that was sent");
            });
        ++sendsDone;
    }

    void upgrade (int run)
    {
        const auto& c = upgradeCases[run % (int) std::size (upgradeCases)];
        useKeyboard (c.faults);
        auto& layer = ports;

        auto output = layer.openOutput (deviceName);
        if (output == nullptr)
        {
            report ("upgrade", run, "no keyboard to upgrade");
            return;
        }
        orlo::sendUpgradeModeRequest (*output, 143, clock);
        output.reset();

        juce::String bootloaderPort;
        for (int attempt = 0; attempt < 100 && bootloaderPort.isEmpty(); ++attempt)
        {
            for (const auto& name : layer.getInputNames())
                if (orlo::looksLikeUpgradePort (name))
                    bootloaderPort = name;
            if (bootloaderPort.isEmpty())
                clock.poll (50, nullptr);
        }

        auto result = juce::Result::fail ("the bootloader port never appeared");
        if (bootloaderPort.isNotEmpty())
        {
            // No pacing: the platform here does not need it.
            orlo::MidiInputHandler handler (owner, layer, orlo::notWindows, clock);
            handler.loadFirmwareFile (imageFile.getFile());
            handler.openDevices (bootloaderPort);
            result = handler.areDevicesOpen() ? handler.upgradeFirmware()
                                              : juce::Result::fail ("could not open " + bootloaderPort);
            handler.closeDevices();
        }
        orlo::releaseUpgradeModeDevices (layer, clock);
        backend->waitUntilIdle (2000);

        if (c.expected == nullptr)
        {
            if (result.failed())
                report ("upgrade", run, juce::String (c.faults) + ": " + result.getErrorMessage());
            backend->inspectController (
                [&] (const ordo::simulator::SimulatedController& controller)
                {
                    const auto& installed = controller.getInstalledImage();
                    const juce::MemoryBlock written (installed.data(), installed.size());
                    if (controller.getMode() != ordo::simulator::SimulatedController::Mode::normal ||
                        juce::SHA256 (written).toHexString() != imageSha)
                        report ("upgrade", run, "the keyboard does not hold the image");
                });
        }
        else if (result.getErrorMessage() != c.expected)
        {
            report ("upgrade", run,
                    juce::String (c.faults) + ": expected \"" + c.expected + "\", got " + describe (result));
        }
        ++upgradesDone;

        // The user power-cycles a keyboard the fault left in its bootloader (or unplugged).
        useKeyboard ("");
    }

    int failures = 0, sendsDone = 0, upgradesDone = 0;

private:
    static juce::String describe (const juce::Result& result)
    {
        return result.wasOk() ? "success" : "\"" + result.getErrorMessage() + "\"";
    }

    void report (const char* what, int run, const juce::String& text)
    {
        ++failures;
        std::printf ("FAILURE %s %d: %s\n", what, run, text.toRawUTF8());
    }

    ordo::test::SwappablePortLayer& ports;
    Karvo& deviceLink;
    juce::MemoryBlock image;
    juce::String imageSha;
    juce::TemporaryFile imageFile { ".bin" };
    juce::TemporaryFile mappingFile { ".ordo" };
    ordo::midi::VirtualMidiBackend* backend = nullptr;
    ShortWaits clock;
    SilentOwner owner;
};
} // namespace

int main()
{
    const auto settingsFolder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ordo-soak", {}, false);
    ::setenv ("ORDO_SETTINGS_DIR", settingsFolder.getFullPathName().toRawUTF8(), 1);

    int failures = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        auto swappable = std::make_unique<ordo::test::SwappablePortLayer>();
        auto& ports = *swappable;
        ordo::startup::StartUpChoices choices;
        choices.writeSettingsAtExit = false;
        ordo::startup::ProgramContext context (std::move (swappable), choices);
        context.link();

        const auto startKb = residentKilobytes();
        const auto startTime = juce::Time::getMillisecondCounterHiRes();
        Soak soak (ports, context.link());
        soak.send (0);
        soak.upgrade (0);
        const auto warmKb = residentKilobytes();

        const int sendsPerUpgrade = sendRuns / upgradeRuns;
        for (int run = 1, upgrades = 1; run < sendRuns; ++run)
        {
            soak.send (run);
            if (run % sendsPerUpgrade == 0 && upgrades < upgradeRuns)
                soak.upgrade (upgrades++);
        }
        const auto endKb = residentKilobytes();

        std::printf ("soak: %d sends and %d upgrades of a %d-byte image in %.1f s\n", sendRuns, soak.upgradesDone,
                     imageSize, (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0);
        std::printf ("  resident memory: start %ld kB, after the first send and upgrade %ld kB, end %ld kB\n", startKb,
                     warmKb, endKb);
        std::printf ("  growth: %+ld kB since the start, %+ld kB since the first runs (goal under 2048 kB)\n",
                     endKb - startKb, endKb - warmKb);
        std::printf ("  failures: %d\n", soak.failures);
        failures = soak.failures;
    }
    settingsFolder.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
