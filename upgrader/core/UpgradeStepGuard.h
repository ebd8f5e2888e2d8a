#pragma once

#include <functional>

namespace orlo
{

/**
    Marks a wizard step as running for its lifetime. Steps run the message loop (dialogs, the
    download, the transfer's polls), so a quit or close request can arrive in the middle of one;
    acting on it there would tear the wizard down under the step.
*/
class UpgradeStepGuard
{
public:
    UpgradeStepGuard();
    ~UpgradeStepGuard();

    UpgradeStepGuard (const UpgradeStepGuard&) = delete;
    UpgradeStepGuard& operator= (const UpgradeStepGuard&) = delete;
};

/** True while any wizard step runs. Message thread only. */
bool isUpgradeStepRunning();

/** Runs the action at once when no step runs, else on the message loop once the last running step has ended. */
void whenNoUpgradeStepRuns (std::function<void()> action);

} // namespace orlo
