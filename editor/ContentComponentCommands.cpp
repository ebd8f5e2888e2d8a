#include "editor/ContentComponent.h"

#include "editor/ControllerPorts.h"
#include "editor/DeviceSelectComponent.h"
#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/MappingFile.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

// The panel's commands: the buttons below the boxes, and what each one asks of the device
// link, the dialogs and the upgrade wizard.

void ContentComponent::buttonClicked (juce::Button* button)
{
    if (button == &connectButton)
        connect();
    else if (button == &sendButton)
        sendData();
    else if (button == &loadButton)
        loadFile();
    else if (button == &saveButton)
        saveFile();
    else if (button == &upgradeButton)
        startFirmwareUpgrade();
    else if (auto* control = dynamic_cast<MappableButton*> (button))
        if (control->getParentComponent() == &surface && control->isEnabled())
            selectControl (*control);
}

DeviceSelectComponent::ChosenPort ContentComponent::chosenPort()
{
    return { link.getOutputDeviceName(), [this] (const juce::String& name) { link.setOutputDeviceName (name); } };
}

void ContentComponent::connect()
{
    if (link.getOutputDeviceName().isEmpty())
        link.setOutputDeviceName (findDefaultDeviceName (ports.getOutputNames()));

    DeviceSelectComponent chooser (ports, chosenPort());
    const auto result = dialogs->runDeviceChooser (chooser, *this);

    if (result > 0)
    {
        deviceChosenWithConnect = true;
        link.setOutputDeviceName (chooser.getSelectedName());
    }

    adoptDetectedProduct();
    listenToKeyboard();
}

void ContentComponent::sendData()
{
    if (link.getOutputDeviceName().isEmpty())
    {
        link.setOutputDeviceName (findDefaultDeviceName (ports.getOutputNames()));
        adoptDetectedProduct();
    }

    const auto result = link.sendMapping (link.getOutputDeviceName());
    showMarks();

    dialogs->showWarning ("Send Mapping", result.failed() ? result.getErrorMessage() : juce::String ("Done!"));
}

void ContentComponent::loadFile()
{
    const auto file = dialogs->chooseMappingToLoad();
    if (file == juce::File())
        return;

    link.loadMapping (file);
    showModel (link.getPid());
    refreshSurface();
    showMarks();
}

void ContentComponent::saveFile()
{
    // "Load File" lists *.ordo: a name given without an extension would be saved out of its sight.
    const auto file = withMappingExtension (dialogs->chooseMappingToSave());
    if (file == juce::File())
        return;

    link.saveMapping (file);
    showMarks();
}

void ContentComponent::openAboutBox()
{
    dialogs->openAboutBox (*this);
}

void ContentComponent::startFirmwareUpgrade()
{
    const juce::ScopedValueSetter<bool> busy (upgradeWizardOpen, true);
    orlo::runWizardDialogModal (ports, link.getPid(), this, true, true);
}

void ContentComponent::setMonitorShown (bool shouldShow)
{
    monitorButton.setToggleState (shouldShow, juce::dontSendNotification);
    monitor.setVisible (shouldShow);
    if (shouldShow)
        monitor.toFront (false);
}
