#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace ordo::test
{

/**
    For tests that open real windows: skips the test when there is no display, and installs the
    toolkit's handlers for X errors (which it only does for an application), so that a window
    manager's absence or quirks cannot end the test process.
*/
inline bool prepareWindowedTest()
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

#define ORDO_REQUIRE_DISPLAY()                                                                                         \
    if (! ordo::test::prepareWindowedTest())                                                                           \
    GTEST_SKIP() << "needs a display (run it through scripts/test)"

/**
    Plays the user's part while the code under test waits for its dialogs: each step acts once its
    condition holds, in order, checked every 20 ms on the message thread. Acts must not block (post
    clicks with triggerClick, close windows directly). After the time limit every modal window is
    cancelled so the test ends instead of hanging, and `gaveUp` tells.
*/
class ModalScript : private juce::Timer
{
public:
    struct Step
    {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit ModalScript (std::vector<Step> stepsToRun, int limitMilliseconds = 30000)
        : steps (std::move (stepsToRun))
        , deadline (juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds)
    {
        startTimer (20);
    }

    ~ModalScript() override { stopTimer(); }

    bool finished() const { return next == steps.size(); }
    bool gaveUp = false;

    /** The step the script is waiting for, for failure messages. */
    juce::String waitingFor() const { return finished() ? "nothing" : steps[next].what; }

private:
    void timerCallback() override
    {
        if (next < steps.size() && steps[next].ready())
        {
            const auto& step = steps[next++];
            step.act();
            return;
        }
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            gaveUp = true;
            stopTimer();
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        }
    }

    std::vector<Step> steps;
    size_t next = 0;
    juce::uint32 deadline;
};

/** The window of the innermost modal loop, as the given type, or nullptr. */
template<typename WindowType>
WindowType* currentlyModal()
{
    return dynamic_cast<WindowType*> (juce::Component::getCurrentlyModalComponent());
}

/** The button of a window (or any component) that shows this text, or nullptr. */
inline juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findButton (*child, text))
            return found;
    }
    return nullptr;
}

} // namespace ordo::test
