#include "midi/JuceMidiBackend.h"

#include <atomic>
#include <gtest/gtest.h>

// The system's ports may be none at all here; what is checked is that the list watcher comes
// and goes with its callback, in any order, without outliving the backend.
TEST (JuceMidiBackend, ListWatcherFollowsTheCallbackAndEndsWithTheBackend)
{
    auto calls = std::make_shared<std::atomic<int>> (0);
    auto count = [&calls]() -> std::function<void()> { return [counter = calls] { ++*counter; }; };

    {
        ordo::midi::JuceMidiBackend backend;
        backend.setPortListChangedCallback (count());
        const auto inputs = backend.getInputNames();
        backend.setPortListChangedCallback (count());
        backend.setPortListChangedCallback ({});
        backend.setPortListChangedCallback ({});
        EXPECT_EQ (backend.getInputNames(), inputs);
        backend.setPortListChangedCallback (count());
    }

    // The backend is gone, and its watcher with it: only this test still holds the counter.
    EXPECT_EQ (calls.use_count(), 1);
}
