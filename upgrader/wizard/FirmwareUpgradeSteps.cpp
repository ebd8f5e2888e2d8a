#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include "midi/MidiPortLayer.h"
#include "upgrader/catalogue/CatalogueIdentifiers.h"
#include "upgrader/core/FirmwareImage.h"
#include "upgrader/core/FirmwareTransfer.h"
#include "upgrader/core/MidiPortNames.h"
#include "upgrader/core/UpgradeTexts.h"
#include "upgrader/wizard/DeviceSelectComponent.h"
#include "upgrader/wizard/FirmwareSelectComponent.h"

namespace orlo
{

// The bodies of the wizard's steps. FirmwareUpgradeComponent.cpp holds the component that lays
// them out and runs one per button click; here is what each step does with the ports, the
// firmware source and the dialogs.

using Icon = WizardDialogs::Icon;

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
        dialogs->pause (100, 10);
        setTitleStatus ("(" + juce::String (attempt) + ")");
    }

    DeviceSelectComponent chooser (ports);
    if (dialogs->runChooser (chooser, upgradeTexts::chooseDeviceTitle, this) != 1)
    {
        setTitleStatus ({});
        return;
    }

    deviceName = chooser.getSelectedName();
    product = chooser.getSelectedProduct();
    productCode = product.getCode();

    if (product.isKnown())
    {
        setTitleStatus (product.getDisplayName());
        setCompletedStep (wizard::connectStep);
    }
    else if (testMode)
    {
        productCode = initialProductCode;
        product = Product (initialProductCode);
        setTitleStatus (product.getDisplayName());
        setCompletedStep (wizard::connectStep);
    }
    else
    {
        dialogs->showMessage (Icon::info, upgradeTexts::wizardTitle,
                              looksLikeUpgradePort (deviceName) ? upgradeTexts::alreadyInUpgradeMode
                                                                : upgradeTexts::notUpgradable);
    }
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
    dialogs->pause (27, 50);
    output.reset();
}

void FirmwareUpgradeComponent::activate()
{
    setCompletedStep (wizard::eraseStep);
    dialogs->pause (10, 50);
    createHandlerIfNeeded();
    setConnectAndEraseEnabled (false);

    auto backToErased = [this]
    {
        setCompletedStep (wizard::eraseStep);
        stepButtons[wizard::connectStep].setEnabled (true);
    };

    DeviceSelectComponent chooser (ports);
    if (dialogs->runChooser (chooser, upgradeTexts::chooseDeviceTitle, this) != 1)
    {
        backToErased();
        return;
    }

    upgradePortName = chooser.getSelectedName();

    if (! testMode && ! looksLikeUpgradePort (upgradePortName))
    {
        dialogs->showMessage (Icon::warning, upgradeTexts::wrongPortTitle, upgradeTexts::wrongPortText);
        backToErased();
        return;
    }

    handler->openDevices (upgradePortName);
    if (handler->areDevicesOpen())
    {
        setCompletedStep (wizard::activateStep);
        stepButtons[wizard::connectStep].setEnabled (false);
    }
    else
    {
        dialogs->showMessage (Icon::info, upgradeTexts::openFailedTitle,
                              upgradeTexts::openFailedText + upgradePortName);
        backToErased();
    }
}

void FirmwareUpgradeComponent::obtainFirmware()
{
    // The download and the dialogs run the message loop: a second click must not start this again.
    if (obtainingFirmware)
        return;
    const juce::ScopedValueSetter<bool> guard (obtainingFirmware, true);

    setCompletedStep (wizard::activateStep);
    setConnectAndEraseEnabled (false);
    createHandlerIfNeeded();

    if (! serverMode)
    {
        useFirmwareFile();
        return;
    }

    firmwares = juce::ValueTree (catalogueIds::firmwares);
    const auto fetched = firmwareSource->fetchFirmwareList (product.getCode(), firmwares);

    if (firmwares.getNumChildren() == 0)
    {
        useFirmwareFile();
        return;
    }

    if (fetched.failed())
    {
        dialogs->showMessageAsync (Icon::none, upgradeTexts::wizardTitle, fetched.getErrorMessage());
        return;
    }

    FirmwareSelectComponent chooser (firmwares);
    if (dialogs->runChooser (chooser, upgradeTexts::chooseVersionTitle, this) != 1)
        return;

    // The temporary file goes when this step ends; the image is in memory by then.
    const auto download = firmwareSource->downloadFirmwareImage (chooser.getSelectedEntry());
    if (download.file != nullptr)
        chosenFirmwareFile = download.file->getFile();

    if (! download.succeeded())
    {
        dialogs->showMessage (Icon::warning, upgradeTexts::downloadFailedTitle, upgradeTexts::downloadFailedText);
        return;
    }

    handler->loadFirmwareFile (chosenFirmwareFile);
    setCompletedStep (wizard::firmwareStep);
    setConnectAndEraseEnabled (false);
}

bool FirmwareUpgradeComponent::useFirmwareFile()
{
    const auto chosen =
        dialogs->chooseFile (upgradeTexts::chooseFileTitle, chosenFirmwareFile, upgradeTexts::firmwareFilePattern);
    if (! chosen.has_value())
        return false;

    chosenFirmwareFile = *chosen;

    if (! firmwareFileNameSuitsProduct (chosenFirmwareFile, handler->getProductCode()))
    {
        dialogs->showMessage (Icon::warning, upgradeTexts::loadFileTitle, upgradeTexts::wrongFirmwareText);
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
    const auto result = handler->upgradeFirmware();
    handler->closeDevices();

    dialogs->pause (16, 50);
    setStatusText (upgradeTexts::wizardTitle);

    if (result.wasOk())
    {
        dialogs->showMessage (Icon::info, upgradeTexts::successTitle, upgradeTexts::successText);
        dialogs->pause (12, 50);
        setCompletedStep (wizard::upgradeStep);
    }
    else
    {
        dialogs->showMessage (Icon::warning, upgradeTexts::errorTitle, result.getErrorMessage());
    }

    dialogs->pause (1, 300);
    setStepButtonsBusy (false);
    setCompletedStep (wizard::noStep);
    dialogs->pause (1, 600);

    deviceName = {};
    upgradePortName = {};
    setStatusText (upgradeTexts::wizardTitle);
}

} // namespace orlo
