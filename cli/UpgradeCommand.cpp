#include "cli/Commands.h"

#include "midi/MidiPortLayer.h"
#include "upgrader/core/FirmwareImage.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiInputHandler.h"
#include "upgrader/core/ProductTable.h"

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
            // The last block of an image that is not a whole number of blocks counts a little past
            // its end: the bar's share stops at full, as the wizard's does.
            const auto fraction = juce::jmin (1.0, orlo::upgradeProgressFraction (value, total));
            printLine ("Progress: " + juce::String (100.0 * fraction, 1) + "%");
        }

        void setStatusText (const juce::String& text) override { printLine (text); }

    private:
        int productCode;
    };

    juce::String findBootloaderPort (orlo::UpgradeClock& clock)
    {
        // The controller needs a moment to restart into its bootloader and present the new port.
        constexpr int attempts = 200, pauseMs = 50;
        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            for (auto& name : midi::ports().getInputNames())
                if (orlo::looksLikeUpgradePort (name))
                    return name;

            clock.poll (pauseMs, nullptr);
        }
        return {};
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

int runUpgrade (const Arguments& args)
{
    auto imageFile = juce::File::getCurrentWorkingDirectory().getChildFile (args.positional()[0]);
    auto portName = args.get ("port");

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
        return fail ("This device is not able to be upgraded by this software.");

    // The upgrade-mode request leaves the keyboard waiting in its bootloader: only an image that
    // can be written may cause it.
    orlo::FirmwareImage image;
    image.load (imageFile);
    if (auto problem = imageProblem (image))
        return fail (juce::String (orlo::transferText::wrongFile) + " " + *problem);

    auto& clock = orlo::realUpgradeClock();
    auto outputIndex = midi::ports().getOutputNames().indexOf (portName, false);
    auto output = outputIndex >= 0 ? midi::ports().openOutput (outputIndex) : nullptr;
    if (output == nullptr)
        return fail ("Could not open the MIDI output device: " + portName);

    orlo::sendUpgradeModeRequest (*output, productCode, clock);
    output.reset();

    auto bootloaderPort = findBootloaderPort (clock);
    if (bootloaderPort.isEmpty())
        return fail ("Please select the unit \"Orlo firmware upgrade\"");

    PrintingOwner owner (productCode);
    auto result = juce::Result::ok();
    {
        orlo::MidiInputHandler handler (owner);
        handler.setFirmware (std::move (image));
        handler.openDevices (bootloaderPort);

        if (! handler.areDevicesOpen())
            result = juce::Result::fail ("Could not open the selected MIDI input device: " + bootloaderPort);
        else
            result = handler.upgradeFirmware();

        handler.closeDevices();
    }

    orlo::releaseUpgradeModeDevices();

    if (result.failed())
        return fail (result.getErrorMessage());

    printLine ("Your firmware has been upgraded!");
    return 0;
}

} // namespace ordo::cli
