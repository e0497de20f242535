// Polling with a deadline: GUI tests wait for what they expect to see, never
// for a fixed time.
#pragma once

#include <chrono>
#include <optional>
#include <thread>
#include <type_traits>

namespace gui {

using namespace std::chrono_literals;

// Calls `ready` until it returns true or `timeout` has passed; returns its last result.
template <class Predicate>
bool WaitUntil(Predicate&& ready, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = 5ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(interval);
    }
}

// Calls `find` (returning a std::optional) until it returns a value or
// `timeout` has passed; returns the value, or nothing.
template <class Find>
auto PollFor(Find&& find, std::chrono::milliseconds timeout, std::chrono::milliseconds interval = 5ms)
    -> std::invoke_result_t<Find&> {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto found = find()) return found;
        if (std::chrono::steady_clock::now() >= deadline) return {};
        std::this_thread::sleep_for(interval);
    }
}

}  // namespace gui
