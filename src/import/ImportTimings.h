#pragma once
// Where the time of an import run goes. A run given one of these adds the
// time of each of its stages to it; a run without one (the program's case)
// only tests a null pointer where a stage begins. Safe to add to from the
// run's thread and its workers at once.
//
// Each stage counts wall time and the CPU time of the thread that ran it.
// Stages on the run's thread (triage, store, loading, storedWhileLoading)
// are stretches of that thread and may nest: when the new files are stored
// while they are read, the store holds the loading, which holds the
// batches stored meanwhile. The per-file stages (reading, opening,
// languages) run on the workers and are summed over every file, so their
// total may exceed the run's wall time when the files are read in parallel.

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
    };
    static constexpr std::size_t stageCount = 7;

    struct Total {
        std::chrono::nanoseconds wall{0};
        std::chrono::nanoseconds cpu{0};
        std::int64_t count = 0;
    };

    // Times the stage from construction to destruction; nothing when
    // `timings` is null.
    class Scope {
    public:
        Scope(ImportTimings* timings, Stage stage) noexcept : timings_(timings), stage_(stage)
        {
            if (timings_)
                start_ = now();
        }
        ~Scope()
        {
            if (timings_) {
                const Point end = now();
                timings_->add(stage_, end.wall - start_.wall, end.cpu - start_.cpu);
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        struct Point {
            std::chrono::nanoseconds wall{0};
            std::chrono::nanoseconds cpu{0};
        };
        static Point now() noexcept;

        ImportTimings* timings_;
        Stage stage_;
        Point start_;
    };

    void add(Stage stage, std::chrono::nanoseconds wall, std::chrono::nanoseconds cpu) noexcept;
    Total total(Stage stage) const noexcept;

private:
    struct Counters {
        std::atomic<std::int64_t> wall{0};
        std::atomic<std::int64_t> cpu{0};
        std::atomic<std::int64_t> count{0};
    };
    std::array<Counters, stageCount> counters_;
};

} // namespace glyphora
