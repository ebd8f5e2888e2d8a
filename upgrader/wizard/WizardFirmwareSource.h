#pragma once

#include "upgrader/catalogue/FirmwareCatalogueClient.h"

#include <memory>

namespace orlo
{

/** Where the wizard's server mode gets its firmware list and images; tests pass a scripted one. */
class WizardFirmwareSource
{
public:
    virtual ~WizardFirmwareSource() = default;

    /** Fills the list with the product's catalogue entries, or fails with the catalogue's text.
        Ends at once, failing, when `cancel` is set (the wizard is closing). */
    virtual juce::Result fetchFirmwareList (int productCode, juce::ValueTree& firmwares, TransferCancel& cancel) = 0;

    /** Downloads the chosen entry's image into memory, with every check an image must pass;
        `cancel` as for the fetch. */
    virtual FirmwareDownload downloadFirmwareImage (const juce::ValueTree& entry, TransferCancel& cancel) = 0;
};

/** The firmware catalogue server, with these bounds on every request. */
std::unique_ptr<WizardFirmwareSource> createCatalogueFirmwareSource (const CatalogueLimits& limits = {});

} // namespace orlo
