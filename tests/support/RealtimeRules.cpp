#include "support/RealtimeRules.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator hook (sanitizer/allocator_interface.h, which GCC does not install).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, size_t),
                                                          void (*freeHook) (const volatile void*));
#endif

namespace
{
// Set on the real-time thread while a watched callback runs: the hooks below only count then.
thread_local bool insideWatchedCallback = false;

std::atomic<uint64_t> callbackCount { 0 };
std::atomic<uint64_t> allocationCount { 0 };
std::atomic<uint64_t> lockCount { 0 };
std::atomic<uint64_t> libraryLockCount { 0 };
// Where the JACK library sits in memory: a lock it takes inside one of its own calls is its own.
std::atomic<const void*> jackLibrary { nullptr };

// The prefix of the clients to watch; empty when nothing is watched.
std::atomic<bool> watching { false };
char watchedPrefix[64] {};

// A watched client's own callback. The slots are never reused, so that a callback still running
// while its client closes never sees another's; a test binary opens few clients.
struct Watched
{
    JackProcessCallback callback;
    void* arg;
};
std::array<Watched, 256> watchedClients {};
std::atomic<size_t> watchedCount { 0 };

int watchedProcess (jack_nframes_t frames, void* arg)
{
    auto* watched = static_cast<Watched*> (arg);
    insideWatchedCallback = true;
    const int result = watched->callback (frames, watched->arg);
    insideWatchedCallback = false;
    callbackCount.fetch_add (1, std::memory_order_relaxed);
    return result;
}

void noteAllocation() noexcept
{
    if (insideWatchedCallback)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

void noteLock (const void* caller) noexcept
{
    if (! insideWatchedCallback)
        return;
    Dl_info info {};
    const bool library = dladdr (caller, &info) != 0 && info.dli_fbase == jackLibrary.load();
    (library ? libraryLockCount : lockCount).fetch_add (1, std::memory_order_relaxed);
}

template<typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

#if defined(__SANITIZE_ADDRESS__)
void allocated (const volatile void*, size_t) noexcept
{
    noteAllocation();
}

void released (const volatile void*) noexcept
{
    noteAllocation();
}

// Every malloc, new and free goes through the sanitizer's allocator, which reports them here.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (allocated, released);
#endif
} // namespace

extern "C" int jack_set_process_callback (jack_client_t* client, JackProcessCallback callback, void* arg)
{
    static const auto real = next<int (*) (jack_client_t*, JackProcessCallback, void*)> ("jack_set_process_callback");
    Dl_info info {};
    if (dladdr (reinterpret_cast<const void*> (real), &info) != 0)
        jackLibrary = info.dli_fbase;
    if (watching.load() && callback != nullptr)
    {
        const char* name = jack_get_client_name (client);
        if (name != nullptr && std::strncmp (name, watchedPrefix, std::strlen (watchedPrefix)) == 0)
        {
            const size_t index = watchedCount.fetch_add (1);
            if (index < watchedClients.size())
            {
                watchedClients[index] = { callback, arg };
                return real (client, watchedProcess, &watchedClients[index]);
            }
        }
    }
    return real (client, callback, arg);
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    static const auto real = next<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    noteLock (__builtin_return_address (0));
    return real (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static const auto real = next<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
    noteLock (__builtin_return_address (0));
    return real (mutex);
}

#if ! defined(__SANITIZE_ADDRESS__)
void* operator new (size_t size)
{
    noteAllocation();
    if (void* memory = std::malloc (size > 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}

void operator delete (void* memory) noexcept
{
    if (memory != nullptr)
        noteAllocation();
    std::free (memory);
}

void operator delete[] (void* memory) noexcept
{
    operator delete (memory);
}

void operator delete (void* memory, size_t) noexcept
{
    operator delete (memory);
}

void operator delete[] (void* memory, size_t) noexcept
{
    operator delete (memory);
}
#endif

namespace ordo::test
{

RealtimeRules::RealtimeRules (const juce::String& clientPrefix)
{
    clientPrefix.copyToUTF8 (watchedPrefix, sizeof (watchedPrefix));
    callbackCount = 0;
    allocationCount = 0;
    lockCount = 0;
    libraryLockCount = 0;
    watching = true;
}

RealtimeRules::~RealtimeRules()
{
    watching = false;
}

uint64_t RealtimeRules::callbacks() const
{
    return callbackCount.load();
}

uint64_t RealtimeRules::allocations() const
{
    return allocationCount.load();
}

uint64_t RealtimeRules::locks() const
{
    return lockCount.load();
}

uint64_t RealtimeRules::locksInsideTheJackLibrary() const
{
    return libraryLockCount.load();
}

} // namespace ordo::test
