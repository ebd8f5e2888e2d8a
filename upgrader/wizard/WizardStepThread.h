#pragma once

#include <functional>
#include <juce_events/juce_events.h>
#include <memory>

namespace orlo
{

/**
    Runs the wizard's steps, one at a time, off the message thread: their pauses, the download and
    the transfer wait here while the window keeps drawing and answering. A step reaches the window
    only through this thread's message-thread calls.
*/
class WizardStepThread : private juce::Thread
{
public:
    WizardStepThread();

    /** Stops as stop() does. */
    ~WizardStepThread() override;

    /**
        Waits for a running step to end; what it still waits for on the message thread is abandoned,
        and nothing it posted runs any more. For the wizard going away.
    */
    void stop();

    /**
        Starts the step; `finished` then runs on the message thread, after everything the step
        posted there. False, and nothing runs, while another step runs.
    */
    bool start (std::function<void()> step, std::function<void()> finished);

    /** True from start() until the step's `finished` has run. Message thread only. */
    bool isRunningStep() const { return running; }

    /** Runs the change on the message thread without waiting; posted changes keep their order. */
    void post (std::function<void()> change);

    /**
        From the step: runs the action on the message thread and waits until it calls the function it
        is given (at once, or once a dialog is answered). False when the wizard went first.
    */
    bool waitForMessageThread (std::function<void (std::function<void()> done)> action);

private:
    void run() override;

    std::function<void()> step, finished;
    bool running = false;
    /** Whether the wizard is still there when a posted call reaches the message thread. */
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WizardStepThread)
};

} // namespace orlo
