#pragma once
// Where the time of an import run goes. A run given one of these adds the
// wall time of each of its stages to it; a run without one (the program's
// case) only tests a null pointer where a stage begins. Safe to add to from
// the run's thread and its workers at once.
//
// Stages on the run's thread (triage, store, loading, storedWhileLoading)
// are stretches of that thread and may nest: when the new files are stored
// while they are read, the store holds the loading, which holds the batches
// stored meanwhile. The per-file stages (reading, opening, languages, checking) run on
// the workers and are summed over every file, so their total exceeds the
// run's wall time when the files are read in parallel. Only wall time is
// taken: a thread's CPU clock costs a system call, too much for each face.
//
// Each stage also keeps when it first began and last ended, so that spans
// of different threads can be set against each other: the part of the
// store write that the reading of the files does not cover is the store's
// span less the span in which files were read.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace glyphora {

class ImportTimings {
public:
    enum class Stage : std::size_t {
        triage,             // the candidates sorted against the stored bookmarks
        store,              // the store write, from its start to its commit
        loading,            // from the first new file read to the last
        storedWhileLoading, // the batches of new files stored while later ones are read
        reading,            // one new file read into unsaved records, per file
        opening,            // the faces of one file opened, their names and metrics read
        languages,          // the languages of one face
        checking,           // one face of a new file checked for damage (directory, tables, a glyph drawn)
    };
    static constexpr std::size_t stageCount = 8;

    struct Total {
        std::chrono::nanoseconds time{0};
        std::int64_t count = 0;
        // The earliest start and the latest end of the stage; equal (the
        // clock's epoch) when it never ran.
        std::chrono::steady_clock::time_point first{}, last{};
        // From the first start to the last end.
        std::chrono::nanoseconds span() const noexcept { return last - first; }
    };

    // Times the stage from construction to destruction; nothing when
    // `timings` is null.
    class Scope {
    public:
        Scope(ImportTimings* timings, Stage stage) noexcept : timings_(timings), stage_(stage)
        {
            if (timings_)
                start_ = std::chrono::steady_clock::now();
        }
        ~Scope()
        {
            if (timings_)
                timings_->add(stage_, start_, std::chrono::steady_clock::now());
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ImportTimings* timings_;
        Stage stage_;
        std::chrono::steady_clock::time_point start_;
    };

    using TimePoint = std::chrono::steady_clock::time_point;

    void add(Stage stage, TimePoint start, TimePoint end) noexcept
    {
        auto& counter = counters_[static_cast<std::size_t>(stage)];
        counter.time.fetch_add((end - start).count(), std::memory_order_relaxed);
        const std::int64_t begun = start.time_since_epoch().count(), ended = end.time_since_epoch().count();
        std::int64_t first = counter.first.load(std::memory_order_relaxed);
        while ((first == unset || begun < first) &&
               !counter.first.compare_exchange_weak(first, begun, std::memory_order_relaxed)) {
        }
        std::int64_t last = counter.last.load(std::memory_order_relaxed);
        while ((last == unset || ended > last) &&
               !counter.last.compare_exchange_weak(last, ended, std::memory_order_relaxed)) {
        }
        counter.count.fetch_add(1, std::memory_order_relaxed);
    }

    Total total(Stage stage) const noexcept
    {
        const auto& counter = counters_[static_cast<std::size_t>(stage)];
        Total total{std::chrono::nanoseconds(counter.time.load(std::memory_order_relaxed)),
                    counter.count.load(std::memory_order_relaxed)};
        const std::int64_t first = counter.first.load(std::memory_order_relaxed),
                           last = counter.last.load(std::memory_order_relaxed);
        if (first != unset && last != unset) {
            total.first = TimePoint(TimePoint::duration(first));
            total.last = TimePoint(TimePoint::duration(last));
        }
        return total;
    }

private:
    static constexpr std::int64_t unset = INT64_MIN;
    struct Counter {
        std::atomic<std::int64_t> time{0};
        std::atomic<std::int64_t> count{0};
        std::atomic<std::int64_t> first{unset}, last{unset}; // steady clock ticks
    };
    std::array<Counter, stageCount> counters_;
};

} // namespace glyphora
