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

    /** value out of total; shown as the last fifth of the wizard's progress (see upgradeProgress). */
    virtual void setUpgradeProgress (int value, int total) = 0;

    virtual void setStatusText (const juce::String& text) = 0;
};

/**
    The wizard's progress value for a transfer that has reached value out of total: the transfer
    owns the last fifth of the bar. The last block of an image that is not a whole number of
    blocks counts a little past the end, so this passes 1.0 slightly; upgradeProgress is what a
    bar or a percentage shows.
*/
inline double upgradeProgressFraction (int value, int total)
{
    return total <= 0 ? 0.8 : 0.8 + 0.2 * (double) value / (double) total;
}

/**
    The progress shown for a transfer at value out of total: upgradeProgressFraction, never more
    than a full bar. A bar above 1.0 would be drawn as "still busy" just as the transfer finishes.
*/
inline double upgradeProgress (int value, int total)
{
    return juce::jmin (1.0, upgradeProgressFraction (value, total));
}

} // namespace orlo
