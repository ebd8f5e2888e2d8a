#include "model/Sleeper.h"

#include <juce_core/juce_core.h>

namespace ordo
{

namespace
{
class ThreadSleeper final : public Sleeper
{
public:
    void sleepMilliseconds (int milliseconds) override { juce::Thread::sleep (milliseconds); }
};

std::unique_ptr<Sleeper>& replacementSleeper()
{
    static std::unique_ptr<Sleeper> replacement;
    return replacement;
}
} // namespace

Sleeper& sleeper()
{
    static ThreadSleeper real;
    auto& replacement = replacementSleeper();
    return replacement != nullptr ? *replacement : static_cast<Sleeper&> (real);
}

void setSleeper (std::unique_ptr<Sleeper> replacement)
{
    replacementSleeper() = std::move (replacement);
}

} // namespace ordo
