#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ordo
{

/**
    Keeps the windows repainting under Wine. The toolkit's Windows windows collect what needs
    painting and paint it on the display's next vertical blank, which Wine (8.0) never reports:
    after the first frame nothing on screen would change. Under Wine this asks every window to
    paint what it has collected, sixty times a second; on Windows itself it does nothing.
*/
class WineRepaints : private juce::Timer
{
public:
    /** Starts only under Wine; nothing otherwise. */
    static std::unique_ptr<WineRepaints> startIfNeeded();

    ~WineRepaints() override;

    /** Whether this program runs under Wine (its system library says so). */
    static bool runningUnderWine();

private:
    WineRepaints();
    void timerCallback() override;
};

} // namespace ordo
