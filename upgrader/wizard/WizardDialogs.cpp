/*
 * Implements the wizard's dialogs with the toolkit's windows. Choosers, messages, confirmations
 * and file choices return at once and report through a callback when the user has answered; only
 * pause() blocks its caller. Windows built here by hand are raised above a modal window before
 * they become modal themselves, and delete themselves when dismissed.
 */
#include "upgrader/wizard/WizardDialogs.h"

#include "upgrader/wizard/WizardDialogWindow.h"

namespace orlo
{
namespace
{
    // The switch has no default, so a compiler may warn when an icon is added without a case here;
    // none leaves the switch and ends at NoIcon.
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
        // The count of 1 makes the box use only the first button label; the two empty ones are
        // placeholders. The box is not modal yet, and the caller must start it.
        auto* box = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (title, text, TRANS ("OK"), {}, {},
                                                                                  toIconType (icon), 1, nullptr);
        // Must come before enterModalState: once the box is modal itself, the check for a modal
        // window would find the box and raise it even with nothing beneath it.
        keepAboveTheWindowItBlocks (*box);
        return box;
    }

    // Holds no state but the native file chooser, so the other dialogs depend only on their own
    // windows and callbacks.
    class ToolkitWizardDialogs : public WizardDialogs
    {
    public:
        void showChooser (juce::Component& chooser, const juce::String& title, juce::Component* centreAround,
                          std::function<void (int)> done) override
        {
            showDialog (chooser, title, centreAround, std::move (done));
        }

        void showMessage (Icon icon, const juce::String& title, const juce::String& text,
                          std::function<void()> done) override
        {
            // The final true hands the box over to the toolkit, which deletes it on dismissal;
            // nothing here keeps the pointer. The result is ignored, since "OK" and Escape both
            // just mean that the message has been read.
            createMessageBox (icon, title, text)
                ->enterModalState (true,
                                   juce::ModalCallbackFunction::create (
                                       [done = std::move (done)] (int)
                                       {
                                           if (done != nullptr)
                                               done();
                                       }),
                                   true);
        }

        void showMessageAsync (Icon icon, const juce::String& title, const juce::String& text) override
        {
            // The null callback is allowed because showMessage() tests it before the call.
            showMessage (icon, title, text, nullptr);
        }

        void confirm (const juce::String& title, const juce::String& text, std::function<void (bool)> done) override
        {
            // "OK" gives 1 and "Cancel" gives 0, so anything but a clear "OK" counts as a refusal.
            // The empty labels select the toolkit's default button texts.
            juce::AlertWindow::showOkCancelBox (
                juce::MessageBoxIconType::InfoIcon, title, text, {}, {}, nullptr,
                juce::ModalCallbackFunction::create ([done = std::move (done)] (int result) { done (result == 1); }));
        }

        void chooseFile (const juce::String& title, const juce::File& start, const juce::String& pattern,
                         std::function<void (std::optional<juce::File>)> done) override
        {
            // Both branches answer alike, with one file or nothing; they differ in who draws the
            // dialog and in what keeps it alive.
            if (juce::FileChooser::isPlatformDialogAvailable())
            {
                // The chooser lives until it has answered.
                fileChooser = std::make_unique<juce::FileChooser> (title, start, pattern);
                fileChooser->launchAsync (
                    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                    [done = std::move (done)] (const juce::FileChooser& chooser)
                    {
                        const auto chosen = chooser.getResult();
                        // A cancelled native dialog returns a default File, which is passed on as
                        // no choice.
                        done (chosen == juce::File() ? std::nullopt : std::optional<juce::File> (chosen));
                    });
                return;
            }

            // The toolkit's own dialog, as the file chooser would show it, but kept above the wizard.
            auto filter = std::make_shared<juce::WildcardFileFilter> (pattern, juce::String(), juce::String());
            // The browser gets the filter as a raw pointer and does not own it, so the filter has
            // to live as long as the browser does.
            auto browser = std::make_shared<juce::FileBrowserComponent> (juce::FileBrowserComponent::openMode |
                                                                             juce::FileBrowserComponent::canSelectFiles,
                                                                         start, filter.get(), nullptr);
            // The box only refers to the browser, while the box itself is deleted by the toolkit
            // when it is dismissed.
            auto* box = new juce::FileChooserDialogBox (title, {}, *browser, false,
                                                        browser->findColour (juce::AlertWindow::backgroundColourId));
            keepAboveTheWindowItBlocks (*box);
            box->centreWithDefaultSize (nullptr);
            // The callback holds the browser and its filter until the box has gone.
            box->enterModalState (true,
                                  juce::ModalCallbackFunction::create (
                                      [browser, filter, done = std::move (done)] (int result)
                                      {
                                          // Confirming with nothing selected counts as a cancel,
                                          // so getSelectedFile (0) is reached only when there is a
                                          // first file.
                                          if (result == 0 || browser->getNumSelectedFiles() == 0)
                                              done (std::nullopt);
                                          else
                                              done (browser->getSelectedFile (0));
                                      }),
                                  true);
        }

        void pause (int count, int sliceMilliseconds) override
        {
            // Sleeps on the calling thread, so on the message thread no events are handled
            // meanwhile. A count of 3 with slices of 100 waits at least 300 ms; a count of 0 or
            // less returns at once.
            for (int i = 0; i < count; ++i)
                juce::Thread::sleep (sliceMilliseconds);
        }

    private:
        // Holds one native chooser at a time: the next one replaces it, and destroying this object
        // destroys it too, so the object must outlive an open native dialog.
        std::unique_ptr<juce::FileChooser> fileChooser;
    };
} // namespace

std::unique_ptr<WizardDialogs> createWizardDialogs()
{
    // The caller owns the result and knows it only through the WizardDialogs interface, which lets
    // another implementation take its place.
    return std::make_unique<ToolkitWizardDialogs>();
}

} // namespace orlo
