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

    class ModalWizardDialogs : public WizardDialogs
    {
    public:
        int runChooser (juce::Component& chooser, const juce::String& title, juce::Component* centreAround) override
        {
            return runModalDialog (chooser, title, centreAround);
        }

        void showMessage (Icon icon, const juce::String& title, const juce::String& text) override
        {
            juce::AlertWindow::showMessageBox (toIconType (icon), title, text);
        }

        void showMessageAsync (Icon icon, const juce::String& title, const juce::String& text) override
        {
            juce::AlertWindow::showMessageBoxAsync (toIconType (icon), title, text);
        }

        bool confirm (const juce::String& title, const juce::String& text) override
        {
            return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, title, text, {}, {}, nullptr,
                                                       nullptr);
        }

        std::optional<juce::File> chooseFile (const juce::String& title, const juce::File& start,
                                              const juce::String& pattern) override
        {
            juce::FileChooser chooser (title, start, pattern);
            if (! chooser.browseForFileToOpen())
                return std::nullopt;
            return chooser.getResult();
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
