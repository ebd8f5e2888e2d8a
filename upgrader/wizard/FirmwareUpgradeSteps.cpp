#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include "midi/MidiPortLayer.h"
#include "upgrader/catalogue/CatalogueIdentifiers.h"
#include "upgrader/core/FirmwareImage.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/KeyboardReturn.h"
#include "upgrader/core/MidiPortNames.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/DeviceSelectComponent.h"
#include "upgrader/wizard/FirmwareSelectComponent.h"

namespace orlo
{

// The bodies of the wizard's steps. FirmwareUpgradeComponent.cpp holds the component that lays
// them out and starts one per button click on its step thread; here is what each step does with
// the ports, the firmware source and the dialogs. A step may block: it runs off the message
// thread, and reaches the window only through the wizard's setters and dialog calls.

using Icon = WizardDialogs::Icon;

template<typename Chooser>
std::shared_ptr<Chooser> FirmwareUpgradeComponent::choose (const juce::String& title,
                                                           std::function<std::unique_ptr<Chooser>()> make)
{
    struct Answer
    {
        std::shared_ptr<Chooser> chooser;
        int result = 0;
    };
    auto answer = std::make_shared<Answer>();

    const bool answered = stepThread.waitForMessageThread (
        [this, answer, title, make = std::move (make)] (std::function<void()> done)
        {
            // Built, shown and deleted on the message thread; the step only reads it once answered.
            answer->chooser.reset (make().release(), [] (Chooser* chooser)
                                   { juce::MessageManager::callAsync ([chooser] { delete chooser; }); });
            dialogs->showChooser (*answer->chooser, title, this,
                                  [answer, done = std::move (done)] (int result)
                                  {
                                      answer->result = result;
                                      done();
                                  });
        });

    if (! answered || answer->result != 1)
        return nullptr;
    return std::move (answer->chooser);
}

void FirmwareUpgradeComponent::startRecovery (int confirmedProductCode)
{
    productCode = confirmedProductCode;
    product = Product (confirmedProductCode);
    setTitleStatus (product.getDisplayName());
    setCompletedStep (wizard::eraseStep);
    setConnectAndEraseEnabled (false);
}

void FirmwareUpgradeComponent::connect()
{
    serverMode = initialServerMode;
    deviceName = {};
    setCompletedStep (wizard::noStep);

    for (int attempt = 1; attempt <= 5; ++attempt)
    {
        if (! listMidiPortNames (ports, false).isEmpty())
            break;
        pause (100, 10);
        setTitleStatus ("(" + juce::String (attempt) + ")");
    }

    const auto chooser = choose<DeviceSelectComponent> (upgradeTexts::chooseDeviceTitle, [this]
                                                        { return std::make_unique<DeviceSelectComponent> (ports); });
    if (chooser == nullptr)
    {
        setTitleStatus ({});
        return;
    }

    deviceName = chooser->getSelectedName();
    product = chooser->getSelectedProduct();
    productCode = product.getCode();

    if (product.isKnown())
    {
        connectedTo (product);
    }
    else if (testMode)
    {
        connectedTo (Product (initialProductCode));
    }
    else
    {
        tell (Icon::info, upgradeTexts::wizardTitle,
              looksLikeUpgradePort (deviceName) ? upgradeTexts::alreadyInUpgradeMode : upgradeTexts::notUpgradable);
    }
}

void FirmwareUpgradeComponent::connectedTo (const Product& connected)
{
    product = connected;
    productCode = connected.getCode();
    // A link made for an earlier "Connect" would erase and check files for that product.
    if (handler != nullptr)
        handler->setProductCode (productCode);
    setTitleStatus (product.getDisplayName());
    setCompletedStep (wizard::connectStep);
}

void FirmwareUpgradeComponent::erase()
{
    setCompletedStep (wizard::connectStep);

    const auto outputName = findOutputPortName (ports, deviceName);
    if (outputName.isEmpty())
        return;

    auto output = ports.openOutput (outputName);
    if (output == nullptr)
        return;

    sendUpgradeModeRequest (*output, productCode);

    setCompletedStep (wizard::eraseStep);
    pause (27, 50);
    output.reset();
}

void FirmwareUpgradeComponent::activate()
{
    setCompletedStep (wizard::eraseStep);
    pause (10, 50);
    createHandlerIfNeeded();
    setConnectAndEraseEnabled (false);

    auto setConnectEnabled = [this] (bool enabled)
    { stepThread.post ([this, enabled] { stepButtons[wizard::connectStep].setEnabled (enabled); }); };
    auto backToErased = [this, setConnectEnabled]
    {
        setCompletedStep (wizard::eraseStep);
        setConnectEnabled (true);
    };

    const auto chooser = choose<DeviceSelectComponent> (upgradeTexts::chooseDeviceTitle, [this]
                                                        { return std::make_unique<DeviceSelectComponent> (ports); });
    if (chooser == nullptr)
    {
        backToErased();
        return;
    }

    upgradePortName = chooser->getSelectedName();

    if (! testMode && ! looksLikeUpgradePort (upgradePortName))
    {
        tell (Icon::warning, upgradeTexts::wrongPortTitle, upgradeTexts::wrongPortText);
        backToErased();
        return;
    }

    handler->openDevices (upgradePortName);
    if (handler->areDevicesOpen())
    {
        setCompletedStep (wizard::activateStep);
        setConnectEnabled (false);
    }
    else
    {
        tell (Icon::info, upgradeTexts::openFailedTitle, upgradeTexts::openFailedText + upgradePortName);
        backToErased();
    }
}

void FirmwareUpgradeComponent::obtainFirmware()
{
    setCompletedStep (wizard::activateStep);
    setConnectAndEraseEnabled (false);
    createHandlerIfNeeded();

    if (! serverMode)
    {
        useFirmwareFile();
        return;
    }

    firmwares = juce::ValueTree (catalogueIds::firmwares);
    waitingForServer = true;
    const auto fetched = firmwareSource->fetchFirmwareList (product.getCode(), firmwares, serverCancel);
    waitingForServer = false;
    // The wizard is closing: nobody is left to read a message or to choose a file.
    if (serverCancel.isCancelled())
        return;

    if (firmwares.getNumChildren() == 0)
    {
        // The file chooser alone, without a word, would look like a fault of the program.
        if (fetched.failed())
            tell (Icon::none, upgradeTexts::wizardTitle, fetched.getErrorMessage());
        useFirmwareFile();
        return;
    }

    if (fetched.failed())
    {
        stepThread.post ([this, text = fetched.getErrorMessage()]
                         { dialogs->showMessageAsync (Icon::none, upgradeTexts::wizardTitle, text); });
        return;
    }

    const auto chooser = choose<FirmwareSelectComponent> (upgradeTexts::chooseVersionTitle, [list = firmwares]
                                                          { return std::make_unique<FirmwareSelectComponent> (list); });
    if (chooser == nullptr)
        return;

    waitingForServer = true;
    const auto download = firmwareSource->downloadFirmwareImage (chooser->getSelectedEntry(), serverCancel);
    waitingForServer = false;
    if (download.cancelled || serverCancel.isCancelled())
        return;

    if (! download.succeeded())
    {
        tell (Icon::warning, upgradeTexts::downloadFailedTitle, download.result.getErrorMessage());
        return;
    }

    // The bytes that passed the download's checks, not a file that could have changed since.
    handler->setFirmware (FirmwareImage::fromBytes (download.image));
    setCompletedStep (wizard::firmwareStep);
    setConnectAndEraseEnabled (false);
}

bool FirmwareUpgradeComponent::useFirmwareFile()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto start = firmwareFolder.isDirectory() ? firmwareFolder : home;
    const auto chosen = askForFile (upgradeTexts::chooseFileTitle, start, upgradeTexts::firmwareFilePattern);
    if (! chosen.has_value())
        return false;

    chosenFirmwareFile = *chosen;
    firmwareFolder = chosenFirmwareFile.getParentDirectory();

    if (! firmwareFileNameSuitsProduct (chosenFirmwareFile, handler->getProductCode()))
    {
        tell (Icon::warning, upgradeTexts::loadFileTitle, upgradeTexts::wrongFirmwareText);
        return false;
    }

    handler->loadFirmwareFile (chosenFirmwareFile);
    setCompletedStep (wizard::firmwareStep);
    setConnectAndEraseEnabled (false);
    return true;
}

void FirmwareUpgradeComponent::upgrade()
{
    setCompletedStep (wizard::firmwareStep);
    setConnectAndEraseEnabled (false);
    createHandlerIfNeeded();

    setStepButtonsBusy (true);
    // Counted while the keyboard waits in its bootloader: a keyboard beside it is not it coming back.
    KeyboardReturnWatch keyboardReturn (ports, handler->getProductCode(),
                                        deviceName.isEmpty() ? juce::String() : ports.getOutputNameFor (deviceName));
    auto result = handler->upgradeFirmware();
    handler->closeDevices();

    // Written is not yet working: success only once the keyboard shows its normal ports again.
    const bool cameBack =
        result.failed() || keyboardReturn.waitForReturn ([this] (int milliseconds) { pause (1, milliseconds); });
    if (! cameBack)
        result = juce::Result::fail (upgradeTexts::noReturnText);

    pause (16, 50);
    setStatusText (upgradeTexts::wizardTitle);

    if (result.wasOk())
    {
        tell (Icon::info, upgradeTexts::successTitle, upgradeTexts::successText);
        pause (12, 50);
        setCompletedStep (wizard::upgradeStep);
    }
    else
    {
        tell (Icon::warning, upgradeTexts::errorTitle, result.getErrorMessage());
    }

    pause (1, 300);
    setStepButtonsBusy (false);
    // A keyboard that did not come back may be waiting in its bootloader: "Activate" is next,
    // as when an upgrade is finished after a restart.
    setCompletedStep (cameBack ? wizard::noStep : wizard::eraseStep);
    pause (1, 600);

    deviceName = {};
    upgradePortName = {};
    setStatusText (upgradeTexts::wizardTitle);
}

} // namespace orlo
