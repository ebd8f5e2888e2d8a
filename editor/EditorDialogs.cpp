/*
 * Opens the panel's dialogs as JUCE alert, file and dialog windows, and passes the upgrade wizards
 * on to the launcher. Answers travel back through the callback the caller hands in, so nothing
 * here waits for the user. Ownership differs by dialog: the file chooser is held in a member while
 * it is open, whereas the device chooser stays the caller's and is detached from its window before
 * the caller hears the result.
 */
#include "editor/EditorDialogs.h"

#include "editor/DeviceSelectComponent.h"
#include "editor/RecoveryOffer.h"

namespace
{
const juce::String mappingPattern ("*.ordo");
}

ModalEditorDialogs::ModalEditorDialogs (ordo::midi::MidiPortLayer& portLayer, AboutBoxOpener aboutBoxOpener)
    : openAbout (std::move (aboutBoxOpener))
    , wizards (portLayer)
{
}

void ModalEditorDialogs::showWarning (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void ModalEditorDialogs::chooseMappingFile (const juce::String& title, int flags,
                                            std::function<void (const juce::File&)> chosen)
{
    // An asynchronous FileChooser must outlive this call, hence the member; assigning a new one
    // destroys the previous chooser, so one file dialog exists at a time.
    fileChooser = std::make_unique<juce::FileChooser> (title, juce::File(), mappingPattern, true);
    fileChooser->launchAsync (flags, [chosen = std::move (chosen)] (const juce::FileChooser& chooser)
                              { chosen (chooser.getResult()); });
}

void ModalEditorDialogs::chooseMappingToLoad (std::function<void (const juce::File&)> chosen)
{
    chooseMappingFile ("Load Mapping",
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       std::move (chosen));
}

void ModalEditorDialogs::chooseMappingToSave (std::function<void (const juce::File&)> chosen)
{
    chooseMappingFile ("Save Mapping",
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                           juce::FileBrowserComponent::warnAboutOverwriting,
                       std::move (chosen));
}

void ModalEditorDialogs::showDeviceChooser (DeviceSelectComponent& chooser, juce::Component& centreAround,
                                            std::function<void (int)> done)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Select your device";
    // Non-owned content is not deleted with the window; connect() shares ownership of the chooser
    // with its callback instead.
    options.content.setNonOwned (&chooser);
    options.componentToCentreAround = &centreAround;
    // Closing by Escape ends the modal state with 0, which deviceChooserEnded() takes as a cancel.
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    auto* window = options.create();
    const juce::Component::SafePointer<juce::DialogWindow> safeWindow (window);
    // The first flag takes keyboard focus; the last one deletes the window once it is dismissed,
    // which is why no pointer to it is kept.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeWindow, done = std::move (done)] (int result)
                                 {
                                     // The chooser is the caller's, who may drop it once told.
                                     if (safeWindow != nullptr)
                                         safeWindow->clearContentComponent();
                                     // Comes last because the caller may release the chooser here,
                                     // and the window must no longer refer to it by then.
                                     done (result);
                                 }),
                             true);
}

void ModalEditorDialogs::openAboutBox (juce::Component& centreAround)
{
    // An empty opener is accepted and makes the request do nothing.
    if (openAbout != nullptr)
        openAbout (centreAround);
}

void ModalEditorDialogs::offerRecovery (std::function<void (bool accepted)> answer)
{
    // With a callback given, the box returns at once; the accept button yields 1 and declining 0,
    // so only 1 is passed on as true.
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::NoIcon, recoveryOffer::title, recoveryOffer::text, recoveryOffer::acceptButton,
        recoveryOffer::declineButton, nullptr,
        juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result) { answer (result == 1); }));
}

void ModalEditorDialogs::openUpgradeWizard (int productCode, juce::Component& centreAround,
                                            std::function<void()> closed)
{
    wizards.openUpgrade (productCode, &centreAround, true, true, std::move (closed));
}

void ModalEditorDialogs::openRecoveryWizard (int lastKnownProductCode, juce::Component& centreAround,
                                             std::function<void()> closed)
{
    wizards.openRecovery (lastKnownProductCode, &centreAround, std::move (closed));
}

void ModalEditorDialogs::whenNoUpgradeStepRuns (std::function<void()> action)
{
    wizards.whenNoStepRuns (std::move (action));
}
