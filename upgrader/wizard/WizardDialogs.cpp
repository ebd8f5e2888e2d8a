#include "upgrader/wizard/WizardDialogs.h"

#include "upgrader/wizard/GuardedDialogWindow.h"

namespace orlo
{
namespace
{
    juce::MessageBoxIconType toIconType (WizardDialogs::Icon icon)
    {
        switch (icon)
        {
            case WizardDialogs::Icon::info:
                return juce::MessageBoxIconType::InfoIcon;
            case WizardDialogs::Icon::warning:
                return juce::MessageBoxIconType::WarningIcon;
            case WizardDialogs::Icon::none:
                break;
        }
        return juce::MessageBoxIconType::NoIcon;
    }

    /** A message box as the toolkit's own, with one "OK" button, kept above the wizard. */
    juce::AlertWindow* createMessageBox (WizardDialogs::Icon icon, const juce::String& title, const juce::String& text)
    {
        auto* box = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (title, text, TRANS ("OK"), {}, {},
                                                                                  toIconType (icon), 1, nullptr);
        keepAboveTheWindowItBlocks (*box);
        return box;
    }

    class ModalWizardDialogs : public WizardDialogs
    {
    public:
        int runChooser (juce::Component& chooser, const juce::String& title, juce::Component* centreAround) override
        {
            return runModalDialog (chooser, title, centreAround);
        }

        void showMessage (Icon icon, const juce::String& title, const juce::String& text) override
        {
            const std::unique_ptr<juce::AlertWindow> box (createMessageBox (icon, title, text));
            box->runModalLoop();
        }

        void showMessageAsync (Icon icon, const juce::String& title, const juce::String& text) override
        {
            createMessageBox (icon, title, text)->enterModalState (true, nullptr, true);
        }

        bool confirm (const juce::String& title, const juce::String& text) override
        {
            return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, title, text, {}, {}, nullptr,
                                                       nullptr);
        }

        std::optional<juce::File> chooseFile (const juce::String& title, const juce::File& start,
                                              const juce::String& pattern) override
        {
            if (juce::FileChooser::isPlatformDialogAvailable())
            {
                juce::FileChooser chooser (title, start, pattern);
                if (! chooser.browseForFileToOpen())
                    return std::nullopt;
                return chooser.getResult();
            }

            // The toolkit's own dialog, as the file chooser would show it, but kept above the wizard.
            const juce::WildcardFileFilter filter (pattern, {}, {});
            juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode |
                                                    juce::FileBrowserComponent::canSelectFiles,
                                                start, &filter, nullptr);
            juce::FileChooserDialogBox box (title, {}, browser, false,
                                            browser.findColour (juce::AlertWindow::backgroundColourId));
            keepAboveTheWindowItBlocks (box);
            if (! box.show() || browser.getNumSelectedFiles() == 0)
                return std::nullopt;
            return browser.getSelectedFile (0);
        }

        void pause (int count, int sliceMilliseconds) override
        {
            for (int i = 0; i < count; ++i)
                juce::Thread::sleep (sliceMilliseconds);
        }
    };
} // namespace

std::unique_ptr<WizardDialogs> createModalWizardDialogs()
{
    return std::make_unique<ModalWizardDialogs>();
}

} // namespace orlo
