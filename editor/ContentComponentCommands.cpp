/*
 * Runs the panel's button commands: they act on the device link and report through the dialogs.
 * The dialogs answer later by callback, when the panel may already be gone, so the callbacks here
 * test a SafePointer before touching it. Connecting and sending both detect a port while the link
 * has no output name, and loading redraws the model, the surface and the marks from what the link
 * then holds.
 */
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
    // The fixed buttons are told apart by address and the mappable ones by type; of those, only an
    // enabled direct child of the surface is selected.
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
    // Detection fills only an empty name, so a name already held stays even while its port is
    // away.
    if (link.getOutputDeviceName().isEmpty())
        link.setOutputDeviceName (findDefaultDeviceName (ports.getOutputNames()));

    // The callback's copy of this pointer keeps the chooser alive until the dialog has ended and
    // the selected name has been read.
    auto chooser = std::make_shared<DeviceSelectComponent> (ports, chosenPort());
    dialogs->showDeviceChooser (*chooser, *this,
                                [safe = juce::Component::SafePointer<ContentComponent> (this), chooser] (int result)
                                {
                                    if (safe != nullptr)
                                        safe->deviceChooserEnded (result, chooser->getSelectedName());
                                });
}

void ContentComponent::deviceChooserEnded (int result, const juce::String& chosenName)
{
    // Cancelling gives 0 and keeps the link's name, but the steps below still run because
    // connect() may just have filled that name by detection.
    if (result > 0)
    {
        // From now on followConnectedKeyboard() keeps this name whatever ports come or go.
        deviceChosenWithConnect = true;
        link.setOutputDeviceName (chosenName);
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

    // The name can still be empty here when nothing was detected; the link's result then decides
    // which message appears.
    const auto result = link.sendMapping (link.getOutputDeviceName());
    showMarks();

    dialogs->showWarning ("Send Mapping", result.failed() ? result.getErrorMessage() : juce::String ("Done!"));
}

void ContentComponent::loadFile()
{
    dialogs->chooseMappingToLoad (
        [safe = juce::Component::SafePointer<ContentComponent> (this)] (const juce::File& file)
        {
            if (safe == nullptr || file == juce::File())
                return;

            const auto result = safe->link.loadMapping (file);
            safe->showModel (safe->link.getPid());
            safe->refreshSurface();
            safe->showMarks();
            // A damaged or unreadable file changes nothing; without a word the user would take
            // the unchanged mapping for the file's.
            if (result.failed())
                safe->dialogs->showWarning ("Load Mapping", result.getErrorMessage());
        });
}

void ContentComponent::saveFile()
{
    dialogs->chooseMappingToSave (
        [safe = juce::Component::SafePointer<ContentComponent> (this)] (const juce::File& chosen)
        {
            // "Load File" lists *.ordo: a name given without an extension would be saved out of its sight.
            const auto file = withMappingExtension (chosen);
            if (safe == nullptr || file == juce::File())
                return;

            const auto result = safe->link.saveMapping (file);
            safe->showMarks();
            // A full disk or a removed stick: the user must not leave believing the mapping is kept.
            if (result.failed())
                safe->dialogs->showWarning ("Save Mapping", result.getErrorMessage());
        });
}

void ContentComponent::openAboutBox()
{
    dialogs->openAboutBox (*this);
}

void ContentComponent::startFirmwareUpgrade()
{
    // Set before the wizard opens, so a port change meanwhile finds the flag in
    // offerRecoveryIfWaiting(); the wizardClosed() callback clears it.
    upgradeWizardOpen = true;
    dialogs->openUpgradeWizard (link.getPid(), *this, wizardClosed());
}

void ContentComponent::setMonitorShown (bool shouldShow)
{
    monitorButton.setToggleState (shouldShow, juce::dontSendNotification);
    monitor.setVisible (shouldShow);
    if (shouldShow)
        monitor.toFront (false);
}
