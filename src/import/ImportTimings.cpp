#include "import/ImportTimings.h"

#include <time.h>

namespace glyphora {

ImportTimings::Scope::Point ImportTimings::Scope::now() noexcept
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {std::chrono::steady_clock::now().time_since_epoch(),
            std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec)};
}

void ImportTimings::add(Stage stage, std::chrono::nanoseconds wall, std::chrono::nanoseconds cpu) noexcept
{
    auto& counters = counters_[static_cast<std::size_t>(stage)];
    counters.wall.fetch_add(wall.count(), std::memory_order_relaxed);
    counters.cpu.fetch_add(cpu.count(), std::memory_order_relaxed);
    counters.count.fetch_add(1, std::memory_order_relaxed);
}

ImportTimings::Total ImportTimings::total(Stage stage) const noexcept
{
    const auto& counters = counters_[static_cast<std::size_t>(stage)];
    return {std::chrono::nanoseconds(counters.wall.load(std::memory_order_relaxed)),
            std::chrono::nanoseconds(counters.cpu.load(std::memory_order_relaxed)),
            counters.count.load(std::memory_order_relaxed)};
}

} // namespace glyphora
