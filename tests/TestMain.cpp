#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JACK's client library keeps a Berkeley DB handle for its metadata. When another server on the
// machine removes the shared database folder as it stops, that handle's set-up fails halfway and
// leaks inside those libraries, never in the program's own code.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdb-5.3.so\nleak:libjack.so\n";
}

// The message thread is this thread: components, timers and callAsync work without a display.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
