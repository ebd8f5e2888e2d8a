#pragma once

#include "midi/MidiPortLayer.h"
#include "upgrader/wizard/WizardDialogs.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace orlo
{

class FirmwareUpgradeComponent;

/**
    Opens the upgrade wizard in its own modal window, without running a modal loop, and owns that
    window while it is open: the wizard goes (sending its closing reset) at the latest with this.
    One wizard at a time.
*/
class WizardLauncher
{
public:
    using DialogsFactory = std::function<std::unique_ptr<WizardDialogs>()>;

    /** The wizard reaches MIDI through these ports; its dialogs default to the toolkit's. */
    explicit WizardLauncher (ordo::midi::MidiPortLayer& ports, DialogsFactory makeDialogs = {});
    ~WizardLauncher();

    /**
        Opens the five-step wizard centred around the component, after the warning box when asked
        to. Returns at once; `closed` runs once the wizard has gone, or the warning was declined.
    */
    void openUpgrade (int productCode, juce::Component* centreAround, bool showWarning, bool serverMode,
                      std::function<void()> closed);

    /**
        For a keyboard waiting in firmware-upgrade mode: asks for its model (the last known one
        preselected), then opens the wizard at "Activate" (no warning box: the user asked for this).
        When the user cancels the model question nothing is sent to any keyboard and `closed` runs.
    */
    void openRecovery (int lastKnownProductCode, juce::Component* centreAround, std::function<void()> closed);

    bool isOpen() const { return window != nullptr; }

    /** The open wizard, or nullptr. */
    FirmwareUpgradeComponent* getWizard() const;

    /** True while a step of the open wizard runs. */
    bool isStepRunning() const;

    /**
        Runs the action at once when no step runs, else once the running step has ended. A step
        waiting for the firmware server stops waiting (see abandonServerWait); a transfer to the
        keyboard runs to its end.
    */
    void whenNoStepRuns (std::function<void()> action);

private:
    class Window;

    void openWindow (std::unique_ptr<FirmwareUpgradeComponent> wizard, const juce::String& title,
                     juce::Component* centreAround, std::function<void()> closed);
    void enterModalState (std::function<void()> closed);
    void stepEnded();

    ordo::midi::MidiPortLayer& ports;
    DialogsFactory makeDialogs;
    /** For the questions asked before a wizard exists. */
    std::unique_ptr<WizardDialogs> questions;
    std::unique_ptr<Window> window;
    std::vector<std::function<void()>> waitingForStepEnd;
    /** Where the next wizard's "Load File" starts: the folder its last one used, for this session. */
    juce::File firmwareFolder;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (WizardLauncher)
};

} // namespace orlo
