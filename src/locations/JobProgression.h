#pragma once
// The progress of one storage job: a total (100 until the job knows better)
// and the units done, which workers on any thread add to. Whoever shows it
// reads it; the job's record in the progress registry carries it.

#include "foundation/ProgressUpdatable.h"

#include <atomic>
#include <cstdint>

namespace glyphora {

class JobProgression final : public ProgressUpdatable {
public:
    static constexpr std::int64_t defaultTotal = 100;

    void increment() override { done_.fetch_add(1, std::memory_order_relaxed); }
    void setTotal(std::int64_t total) override { total_.store(total, std::memory_order_relaxed); }

    std::int64_t total() const { return total_.load(std::memory_order_relaxed); }
    std::int64_t done() const { return done_.load(std::memory_order_relaxed); }
    // Between 0 and 1; 0 while the total is not positive.
    double fractionDone() const
    {
        const std::int64_t all = total();
        if (all <= 0)
            return 0;
        const double fraction = static_cast<double>(done()) / static_cast<double>(all);
        return fraction > 1 ? 1 : fraction;
    }

private:
    std::atomic<std::int64_t> total_{defaultTotal};
    std::atomic<std::int64_t> done_{0};
};

} // namespace glyphora
