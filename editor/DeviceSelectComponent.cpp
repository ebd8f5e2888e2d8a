#include "editor/DeviceSelectComponent.h"

#include "editor/ControllerPorts.h"
#include "midi/MidiPortLayer.h"

namespace
{
orlo::MidiPortChooser::Settings editorChooserSettings()
{
    orlo::MidiPortChooser::Settings settings;
    settings.confirmText = "Connect";
    settings.preselect = selectedDeviceName();
    settings.nameFollowsSelection = false;
    settings.onConfirm = [] (const juce::String& name) { selectedDeviceName() = name; };
    // With no controller port there is nothing to connect to: the dialog stays open until cancelled.
    settings.mayEndWith = [] (const juce::String& name) { return matchesControllerPortName (name); };
    return settings;
}
} // namespace

DeviceSelectComponent::DeviceSelectComponent()
    : DeviceSelectComponent (listControllerPorts(), ordo::midi::describeUnavailableMidiSystem (ordo::midi::ports()))
{
}

DeviceSelectComponent::DeviceSelectComponent (const juce::StringArray& controllerPorts, const juce::String& noticeText)
    : orlo::MidiPortChooser (controllerPorts, noticeText, editorChooserSettings())
{
    setName ("DeviceSelectComponent");
}
