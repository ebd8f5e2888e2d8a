/*
 * Configures the shared port chooser for the editor: it offers controller outputs, preselects the
 * current one and hands the confirmed name to onConnect. The first constructor reads the ports and
 * the MIDI system's notice, then delegates to the second, which builds the settings.
 */
#include "editor/DeviceSelectComponent.h"

#include "editor/ControllerPorts.h"

namespace
{
orlo::MidiPortChooser::Settings editorChooserSettings (DeviceSelectComponent::ChosenPort chosen)
{
    orlo::MidiPortChooser::Settings settings;
    settings.confirmText = "Connect";
    settings.preselect = chosen.name;
    settings.nameFollowsSelection = false;
    // The callback may be empty, and calling an empty std::function would throw, hence the check
    // inside.
    settings.onConfirm = [onConnect = std::move (chosen.onConnect)] (const juce::String& name)
    {
        if (onConnect)
            onConnect (name);
    };
    // With no controller port there is nothing to connect to: the dialog stays open until cancelled.
    settings.mayEndWith = [] (const juce::String& name) { return matchesControllerPortName (name); };
    return settings;
}
} // namespace

DeviceSelectComponent::DeviceSelectComponent (ordo::midi::MidiPortLayer& ports, ChosenPort chosen)
    : DeviceSelectComponent (listControllerPorts (ports.getOutputNames()), std::move (chosen),
                             ordo::midi::describeUnavailableMidiSystem (ports))
{
}

DeviceSelectComponent::DeviceSelectComponent (const juce::StringArray& controllerPorts, ChosenPort chosen,
                                              const juce::String& noticeText)
    : orlo::MidiPortChooser (controllerPorts, noticeText, editorChooserSettings (std::move (chosen)))
{
    setName ("DeviceSelectComponent");
}
