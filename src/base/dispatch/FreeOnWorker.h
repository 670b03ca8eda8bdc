#pragma once
// Values that hold many allocations (a large list's groups, each with copies
// of its fonts) are freed on a worker: their destructors cost the main
// thread milliseconds. Up to `freedHereAtMost` such parts are freed where
// they are, which costs less than handing them over.

#include "base/dispatch/DispatchQueue.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace glyphora {

inline constexpr std::size_t freedHereAtMost = 64;

// Takes the value and frees it on a background worker.
template <typename T>
void freeOnWorker(T&& value)
{
    static_assert(!std::is_lvalue_reference_v<T>, "the value is moved away: pass it with std::move");
    // Moved out in the work itself: freed there, wherever the queue lets the work go.
    DispatchQueue::global(QualityOfService::background).async([held = std::move(value)]() mutable {
        [[maybe_unused]] const T gone = std::move(held);
    });
}

} // namespace glyphora
