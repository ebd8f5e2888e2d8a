#include "upgrader/wizard/WizardStepThread.h"

namespace orlo
{

WizardStepThread::WizardStepThread()
    : juce::Thread ("Firmware upgrade step")
{
}

WizardStepThread::~WizardStepThread()
{
    stop();
}

void WizardStepThread::stop()
{
    *alive = false;
    // A transfer cannot be cut short without leaving the controller half-written: wait for it.
    stopThread (-1);
}

bool WizardStepThread::start (std::function<void()> stepToRun, std::function<void()> whenFinished)
{
    if (running)
        return false;

    // The thread of the previous step has posted its `finished` as its last act: it is ending.
    stopThread (-1);
    running = true;
    step = std::move (stepToRun);
    finished = std::move (whenFinished);
    startThread();
    return true;
}

void WizardStepThread::post (std::function<void()> change)
{
    juce::MessageManager::callAsync (
        [stillThere = alive, change = std::move (change)]
        {
            if (*stillThere)
                change();
        });
}

bool WizardStepThread::waitForMessageThread (std::function<void (std::function<void()> done)> action)
{
    auto answered = std::make_shared<juce::WaitableEvent>();
    post ([answered, action = std::move (action)] { action ([answered] { answered->signal(); }); });

    while (! answered->wait (20))
        if (threadShouldExit())
            return false;
    return true;
}

void WizardStepThread::run()
{
    step();
    step = nullptr;
    post (
        [this]
        {
            running = false;
            auto whenFinished = std::move (finished);
            finished = nullptr;
            if (whenFinished != nullptr)
                whenFinished();
        });
}

} // namespace orlo
