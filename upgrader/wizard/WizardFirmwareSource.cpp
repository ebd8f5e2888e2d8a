#include "upgrader/wizard/WizardFirmwareSource.h"

namespace orlo
{
namespace
{
    class CatalogueFirmwareSource : public WizardFirmwareSource
    {
    public:
        juce::Result fetchFirmwareList (int productCode, juce::ValueTree& firmwares) override
        {
            return orlo::fetchFirmwareList (productCode, firmwares);
        }

        FirmwareDownload downloadFirmwareImage (const juce::ValueTree& entry) override
        {
            return orlo::downloadFirmwareImage (entry);
        }
    };
} // namespace

std::unique_ptr<WizardFirmwareSource> createCatalogueFirmwareSource()
{
    return std::make_unique<CatalogueFirmwareSource>();
}

} // namespace orlo
