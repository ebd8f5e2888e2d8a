#include "cli/Commands.h"

#include "midi/MidiPortLayer.h"
#include "upgrader/core/FirmwareImage.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/KeyboardReturn.h"
#include "upgrader/core/MidiInputHandler.h"
#include "upgrader/core/ProductTable.h"
#include "upgrader/core/UpgradeTexts.h"

namespace ordo::cli
{

namespace
{
    class PrintingOwner : public orlo::UpgradeOwner
    {
    public:
        explicit PrintingOwner (int code)
            : productCode (code)
        {
        }

        int getProductCode() const override { return productCode; }

        void setUpgradeProgress (int value, int total) override
        {
            printLine ("Progress: " + juce::String (100.0 * orlo::upgradeProgress (value, total), 1) + "%");
        }

        void setStatusText (const juce::String& text) override
        {
            printLine (text);
            writing = writing || text == "Installing...";
        }

        /** Whether the erase was acknowledged: from then on the keyboard's old firmware is gone. */
        bool hasStartedWriting() const { return writing; }

    private:
        int productCode;
        bool writing = false;
    };

    juce::String findBootloaderPort (midi::MidiPortLayer& layer, orlo::UpgradeClock& clock)
    {
        // The controller needs a moment to restart into its bootloader and present the new port.
        constexpr int attempts = 200, pauseMs = 50;
        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            for (auto& name : layer.getInputNames())
                if (orlo::looksLikeUpgradePort (name))
                    return name;

            clock.poll (pauseMs, nullptr);
        }
        return {};
    }

    /**
        --port names the port the tool sends to, as for a keyboard in normal mode; the bootloader's
        link opens by its input's name, which differs where a backend names the two apart (JACK's
        "client:in" and "client:out"). An input's own name is taken as it is.
    */
    juce::String inputNameFor (midi::MidiPortLayer& layer, const juce::String& portName)
    {
        const auto inputs = layer.getInputNames();
        if (inputs.contains (portName))
            return portName;
        for (const auto& input : inputs)
            if (layer.getOutputNameFor (input) == portName)
                return input;
        return portName;
    }

    /** Why the image cannot be written, or nothing when it can. */
    std::optional<juce::String> imageProblem (const orlo::FirmwareImage& image)
    {
        const auto path = image.getFile().getFullPathName();
        if (! image.getFile().existsAsFile())
            return path + ": there is no such file";
        if (! orlo::isTransferableImageSize (image.getSize()))
            return path + ": " + juce::String (image.getSize()) + " bytes" +
                   (image.getSize() >= (juce::uint32) orlo::bootloader::imageSizeLimit ? " or more" : "") +
                   ", but an image has " + juce::String (orlo::bootloader::smallestImageSize) + " to " +
                   juce::String (orlo::bootloader::largestImageSize) + " bytes";
        return std::nullopt;
    }
} // namespace

int runUpgrade (const Arguments& args, startup::ProgramContext& context)
{
    auto imageFile = juce::File::getCurrentWorkingDirectory().getChildFile (args.positional()[0]);
    auto portName = args.get ("port");

    // A keyboard already waiting in its bootloader presents a port that does not say which model it is.
    const bool alreadyInBootloader = orlo::looksLikeUpgradePort (portName);
    if (alreadyInBootloader && ! args.has ("product"))
    {
        fail ("\"" + portName + "\" is a keyboard in firmware-upgrade mode: say which with --product <code>");
        return 2;
    }

    int productCode = orlo::productFromPortName (portName).getCode();
    if (args.has ("product"))
    {
        auto given = Arguments::parseInteger (args.get ("product"));
        if (! given)
        {
            fail ("Not a product code: " + args.get ("product"));
            return 2;
        }
        productCode = *given;
    }
    if (productCode == orlo::unknownProductCode)
        return fail (orlo::upgradeTexts::notUpgradable);

    // Nothing reaches the keyboard before the image is known to be one the transfer accepts: the
    // upgrade-mode request would leave it waiting in its bootloader for an image that never comes.
    orlo::FirmwareImage image;
    image.load (imageFile);
    if (auto problem = imageProblem (image))
        return fail (juce::String (orlo::transferTexts::wrongFile) + " " + *problem);

    auto& clock = orlo::realUpgradeClock();
    auto& ports = context.ports();
    auto bootloaderPort = alreadyInBootloader ? inputNameFor (ports, portName) : juce::String();
    if (! alreadyInBootloader)
    {
        auto output = ports.openOutput (portName);
        if (output == nullptr)
            return fail ("Could not open the MIDI output device: " + portName);

        orlo::sendUpgradeModeRequest (*output, productCode, clock);
        output.reset();

        bootloaderPort = findBootloaderPort (ports, clock);
        if (bootloaderPort.isEmpty())
            return fail (orlo::upgradeTexts::wrongPortText);
    }

    PrintingOwner owner (productCode);
    auto result = juce::Result::ok();
    // Counted while the keyboard waits in its bootloader: a keyboard beside it is not it coming back.
    orlo::KeyboardReturnWatch keyboardReturn (ports, productCode, alreadyInBootloader ? juce::String() : portName);
    {
        orlo::MidiInputHandler handler (owner, ports, orlo::currentWindowsVersionIndex());
        handler.setFirmware (std::move (image));
        handler.openDevices (bootloaderPort);

        if (! handler.areDevicesOpen())
            result = juce::Result::fail (orlo::upgradeTexts::openFailedText + bootloaderPort);
        else
            result = handler.upgradeFirmware();

        handler.closeDevices();
    }

    const bool transferred = result.wasOk();
    if (transferred && ! keyboardReturn.waitForReturn ([&] (int ms) { clock.sleep (ms); }))
        result = juce::Result::fail (orlo::upgradeTexts::noReturnText);

    // A keyboard whose flash was erased but not written whole would start that broken image on a
    // reset: it is left waiting in its bootloader, where the next upgrade finishes it.
    const bool leftHalfWritten = ! transferred && owner.hasStartedWriting();
    if (! leftHalfWritten)
    {
        // The transfer's own failure says more than the release's that follows from it.
        const auto released = orlo::releaseUpgradeModeDevices (ports);
        if (result.wasOk())
            result = released;
    }

    if (leftHalfWritten)
    {
        fail (result.getErrorMessage());
        return fail ("The keyboard waits in firmware-upgrade mode. Finish the upgrade with: vint-ordo-cli upgrade \"" +
                     imageFile.getFullPathName() + "\" --port \"" + juce::String (orlo::upgradePortName) +
                     "\" --product " + juce::String (productCode));
    }
    if (result.failed())
        return fail (result.getErrorMessage());

    printLine (orlo::upgradeTexts::successText);
    return 0;
}

} // namespace ordo::cli
