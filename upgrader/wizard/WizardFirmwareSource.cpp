/*
 * Binds the wizard's firmware source to the catalogue client's free functions, adding to each call
 * the limits fixed at creation and passing the caller's cancel object straight through.
 */
#include "upgrader/wizard/WizardFirmwareSource.h"

namespace orlo
{
namespace
{
    class CatalogueFirmwareSource : public WizardFirmwareSource
    {
    public:
        explicit CatalogueFirmwareSource (const CatalogueLimits& limitsToUse)
            : limits (limitsToUse)
        {
        }

        juce::Result fetchFirmwareList (int productCode, juce::ValueTree& firmwares, TransferCancel& cancel) override
        {
            // The qualified name reaches the free function; unqualified, it would find this member
            // instead.
            return orlo::fetchFirmwareList (productCode, firmwares, limits, &cancel);
        }

        FirmwareDownload downloadFirmwareImage (const juce::ValueTree& entry, TransferCancel& cancel) override
        {
            return orlo::downloadFirmwareImage (entry, limits.image, &cancel);
        }

    private:
        // A copy, so the source does not depend on the creator's object.
        const CatalogueLimits limits;
    };
} // namespace

std::unique_ptr<WizardFirmwareSource> createCatalogueFirmwareSource (const CatalogueLimits& limits)
{
    return std::make_unique<CatalogueFirmwareSource> (limits);
}

} // namespace orlo
