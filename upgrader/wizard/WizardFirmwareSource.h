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

    /** Fills the list with the product's catalogue entries, or fails with the catalogue's text. */
    virtual juce::Result fetchFirmwareList (int productCode, juce::ValueTree& firmwares) = 0;

    /** Downloads the chosen entry's image into a temporary file, with every check an image must pass. */
    virtual FirmwareDownload downloadFirmwareImage (const juce::ValueTree& entry) = 0;
};

/** The firmware catalogue server. */
std::unique_ptr<WizardFirmwareSource> createCatalogueFirmwareSource();

} // namespace orlo
