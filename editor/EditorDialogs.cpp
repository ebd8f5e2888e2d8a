#include "editor/EditorDialogs.h"

#include "editor/DeviceSelectComponent.h"
#include "editor/RecoveryOffer.h"
#include "upgrader/wizard/RecoveryWizard.h"

namespace
{
const juce::String mappingPattern ("*.ordo");
}

ModalEditorDialogs::ModalEditorDialogs (ordo::midi::MidiPortLayer& portLayer, AboutBoxOpener aboutBoxOpener)
    : ports (portLayer)
    , openAbout (std::move (aboutBoxOpener))
{
}

void ModalEditorDialogs::showWarning (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::File ModalEditorDialogs::chooseMappingToLoad()
{
    juce::FileChooser chooser ("Load Mapping", juce::File(), mappingPattern, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::File ModalEditorDialogs::chooseMappingToSave()
{
    juce::FileChooser chooser ("Save Mapping", juce::File(), mappingPattern, true);
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}

int ModalEditorDialogs::runDeviceChooser (DeviceSelectComponent& chooser, juce::Component& centreAround)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Select your device";
    options.content.setNonOwned (&chooser);
    options.componentToCentreAround = &centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    return options.runModal();
}

void ModalEditorDialogs::openAboutBox (juce::Component& centreAround)
{
    if (openAbout != nullptr)
        openAbout (centreAround);
}

void ModalEditorDialogs::offerRecovery (std::function<void (bool accepted)> answer)
{
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::NoIcon, recoveryOffer::title, recoveryOffer::text, recoveryOffer::acceptButton,
        recoveryOffer::declineButton, nullptr,
        juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result) { answer (result == 1); }));
}

void ModalEditorDialogs::runRecoveryWizard (int lastKnownProductCode, juce::Component& centreAround)
{
    orlo::runRecoveryWizardDialogModal (ports, lastKnownProductCode, &centreAround);
}
