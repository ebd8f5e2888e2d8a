#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace ordo::test
{

/** Polls the condition every 5 ms until it holds or the time is up; answers whether it holds. */
inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs && ! condition(); waited += 5)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    return condition();
}

} // namespace ordo::test
