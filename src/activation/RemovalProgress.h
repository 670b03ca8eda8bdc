#pragma once
// The progress of one removal, counted in units from any thread and shown
// in a sheet through the alerter. Removals of fewer than 21 units show none.

#include "foundation/ProgressUpdatable.h"

#include <atomic>
#include <cstdint>

namespace glyphora {

class RemovalProgress final : public ProgressUpdatable {
public:
    static constexpr std::int64_t shownFrom = 21;

    explicit RemovalProgress(std::int64_t total) : total_(total) {}

    void increment() override { ++done_; }
    // Ends it: a total of 0 becomes 1, and everything is done.
    void finish()
    {
        if (total_ == 0)
            total_ = 1;
        done_ = total_.load();
    }
    std::int64_t total() const { return total_; }
    std::int64_t done() const { return done_; }
    bool isFinished() const { return done_ >= total_; }

private:
    std::atomic<std::int64_t> total_;
    std::atomic<std::int64_t> done_{0};
};

} // namespace glyphora
