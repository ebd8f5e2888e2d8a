#include "upgrader/wizard/DeviceSelectComponent.h"

#include "upgrader/core/MidiPortNames.h"

namespace orlo
{

namespace
{
    MidiPortChooser::Settings wizardChooserSettings()
    {
        MidiPortChooser::Settings settings;
        settings.confirmText = "OK";
        // The short pause lets a controller that is switching modes settle before the wizard goes on.
        settings.cancelPauseMs = 300;
        return settings;
    }
} // namespace

DeviceSelectComponent::DeviceSelectComponent (ordo::midi::MidiPortLayer& ports)
    : MidiPortChooser (listMidiPortNames (ports, false), ordo::midi::describeUnavailableMidiSystem (ports),
                       wizardChooserSettings())
{
}

Product DeviceSelectComponent::getSelectedProduct() const
{
    return productFromPortName (getSelectedName());
}

} // namespace orlo
