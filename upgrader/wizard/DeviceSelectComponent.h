#pragma once

#include "midi/MidiPortLayer.h"
#include "upgrader/core/ProductTable.h"
#include "upgrader/wizard/MidiPortChooser.h"

namespace orlo
{

/**
    Asks which MIDI input belongs to the controller; the wizard shows it in a modal dialog. The
    first input is preselected and the selected name follows the list; "OK" confirms.
*/
class DeviceSelectComponent : public MidiPortChooser
{
public:
    /**
        Lists the layer's MIDI inputs present now; ports that appear later are not added. When
        the MIDI system itself is missing, says so above the (empty) list.
    */
    explicit DeviceSelectComponent (ordo::midi::MidiPortLayer& ports);

    Product getSelectedProduct() const;
};

} // namespace orlo
