#pragma once

#include <juce_core/juce_core.h>

namespace orlo
{

/** Whoever runs a firmware transfer and shows how it goes: the wizard, the command-line tool, a test. */
class UpgradeOwner
{
public:
    virtual ~UpgradeOwner() = default;

    /** The product being upgraded; a new bootloader link copies it. */
    virtual int getProductCode() const = 0;

    /** value out of total; shown as the last fifth of the wizard's progress (see upgradeProgressFraction). */
    virtual void setUpgradeProgress (int value, int total) = 0;

    virtual void setStatusText (const juce::String& text) = 0;
};

/** The wizard's progress value for a transfer that has reached value out of total. */
inline double upgradeProgressFraction (int value, int total)
{
    return total == 0 ? 0.8 : 0.8 + 0.2 * (double) value / (double) total;
}

} // namespace orlo
