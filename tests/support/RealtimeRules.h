#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ordo::test
{

/**
    Watches the process callbacks of the JACK clients whose names start with a given prefix:
    while one runs on the server's real-time thread, every allocation, release of memory and
    mutex lock that thread makes is counted. The test binary itself provides the hooks:
    jack_set_process_callback wraps the watched clients' callbacks, pthread_mutex_lock and
    pthread_mutex_trylock are passed through, and the allocator reports to a hook (the address
    sanitizer's, or replaced operator new and delete without it).
*/
class RealtimeRules
{
public:
    /** Watches clients opened from now on whose names start with `clientPrefix`. */
    explicit RealtimeRules (const juce::String& clientPrefix);
    ~RealtimeRules();

    uint64_t callbacks() const;
    uint64_t allocations() const;
    /** Locks taken by our code, outside the JACK library's own functions. */
    uint64_t locks() const;
    /** Locks a JACK library takes inside a function the callback called (PipeWire's does in some). */
    uint64_t locksInsideTheJackLibrary() const;

    RealtimeRules (const RealtimeRules&) = delete;
    RealtimeRules& operator= (const RealtimeRules&) = delete;
};

} // namespace ordo::test
