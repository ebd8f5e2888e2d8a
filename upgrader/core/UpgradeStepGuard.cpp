/*
 * Holds actions back while wizard steps run. Each guard counts itself in and out, so with nested
 * steps the waiting actions are released only when the last guard goes, in the order they were
 * queued. The count and the list are shared without a lock, so all use belongs on one thread.
 */
#include "upgrader/core/UpgradeStepGuard.h"

#include <juce_events/juce_events.h>
#include <vector>

namespace orlo
{
namespace
{
    int runningSteps = 0;

    std::vector<std::function<void()>>& waitingActions()
    {
        static std::vector<std::function<void()>> actions;
        return actions;
    }
} // namespace

UpgradeStepGuard::UpgradeStepGuard()
{
    ++runningSteps;
}

UpgradeStepGuard::~UpgradeStepGuard()
{
    if (--runningSteps > 0 || waitingActions().empty())
        return;

    // Run them after the step has unwound completely, not from inside it.
    auto actions = std::move (waitingActions());
    waitingActions().clear();
    for (auto& action : actions)
        juce::MessageManager::callAsync (std::move (action));
}

bool isUpgradeStepRunning()
{
    return runningSteps > 0;
}

void whenNoUpgradeStepRuns (std::function<void()> action)
{
    if (action == nullptr)
        return;
    // Here the action runs inside the caller, before this function returns.
    if (runningSteps == 0)
        action();
    else
        waitingActions().push_back (std::move (action));
}

} // namespace orlo
