#include "startup/PortLayerChoice.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The message thread is this thread: components, timers and callAsync work without a display.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    ordo::startup::choosePortLayerFromEnvironment();
    return RUN_ALL_TESTS();
}
