// One keystroke in the quick-attach field: every one of 10,000 user tags
// scored against the typed text and the matches ordered. The budget is 5 ms
// per keystroke; run with --benchmark_repetitions=9 and read the medians.
// The popover prepares the tags' ids for scoring off the main thread when it
// opens, so that its first keystroke only scores (FirstKeystroke, over 10,000
// and 100,000 tags); a state never prepared prepares them on its first
// keystroke (FirstKeystrokeUnprepared); later ones reuse them
// (KeystrokeMatching).
// Beside each keystroke, in the same run over the same tags, its reference:
// the plainest match of the same text (PlainTagMatch.h), or for the empty
// field the attached tags sorted by their bytes; the counters give both
// medians and their ratio.

#include "fileops/TagAttachState.h"

#include "PlainTagMatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using glyphora::Tag;
using glyphora::TagAttachState;

// Names as users make them: words of a type vocabulary, some nested, some
// with accents and numbers, all distinct.
TagAttachState manyTags(int count)
{
    static const std::array<const char*, 20> words = {
        "Serif",   "Sans",   "Display", "Script",  "Mono",    "Grotesk", "Slab",    "Humanist", "Geometric", "Didone",
        "Café",    "Poster", "Book",    "Heading", "Clients", "Archive", "Résumé",  "Web",      "Print",     "Old"};
    TagAttachState state;
    state.availableTags.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string name = words[i % words.size()];
        name += (i % 3 == 0) ? "/" : " ";
        name += words[(i / words.size()) % words.size()];
        name += " " + std::to_string(i);
        state.availableTags.push_back(Tag::custom(name));
    }
    for (int i = 0; i < 40; ++i)
        state.originalTags.insert(state.availableTags[std::size_t(i) * 97 % std::size_t(count)]);
    state.attachedTags = state.originalTags;
    return state;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double milliseconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The reference's answer to the typed text, in the shape of the real one.
std::vector<Tag> plainAnswer(const glyphora::bench::PlainTagMatch& plain, const TagAttachState& state,
                             std::string_view typed)
{
    if (typed.empty()) {
        std::vector<Tag> attached(state.attachedTags.begin(), state.attachedTags.end());
        std::sort(attached.begin(), attached.end(), [](const Tag& a, const Tag& b) { return a.id() < b.id(); });
        return attached;
    }
    if (typed.front() != '!')
        return plain.matching(typed);
    std::vector<Tag> inverses;
    for (Tag& tag : plain.matching(typed.substr(1)))
        inverses.push_back(Tag::inverse(std::move(tag)));
    return inverses;
}

void BM_KeystrokeMatching(benchmark::State& bench, const char* typed)
{
    const TagAttachState state = manyTags(10'000);
    const glyphora::bench::PlainTagMatch plain(state.availableTags);
    state.matchingTags("x"); // the popover's first keystroke
    std::size_t found = 0, plainFound = 0;
    std::vector<double> keystrokes, references;
    for (auto _ : bench) {
        keystrokes.push_back(milliseconds([&] {
            auto tags = state.matchingTags(typed);
            found = tags.size();
            benchmark::DoNotOptimize(tags);
        }));
        bench.PauseTiming();
        references.push_back(milliseconds([&] {
            auto tags = plainAnswer(plain, state, typed);
            plainFound = tags.size();
            benchmark::DoNotOptimize(tags);
        }));
        bench.ResumeTiming();
    }
    bench.counters["matches"] = double(found);
    bench.counters["plain_matches"] = double(plainFound);
    bench.counters["median_ms"] = median(keystrokes);
    bench.counters["plain_ms"] = median(references);
    bench.counters["x_plain"] = median(keystrokes) / std::max(median(references), 1e-6);
}

// The first keystroke over a fresh state that was never prepared: the ids
// are prepared for scoring on the keystroke itself.
void BM_FirstKeystrokeUnprepared(benchmark::State& bench)
{
    for (auto _ : bench) {
        bench.PauseTiming();
        TagAttachState state = manyTags(int(bench.range(0)));
        bench.ResumeTiming();
        auto tags = state.matchingTags("ser");
        benchmark::DoNotOptimize(tags);
    }
}

// The first keystroke as quick attach sees it: the popover prepares the ids
// off the main thread when it opens, and the first key comes a moment later
// (300 ms, a quick typist's reaction). Beside it, in the same run over the
// same tags, the plain match of the same text.
void BM_FirstKeystroke(benchmark::State& bench)
{
    const int count = int(bench.range(0));
    std::vector<double> keystrokes, references;
    std::size_t found = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        TagAttachState state = manyTags(count);
        const glyphora::bench::PlainTagMatch plain(state.availableTags);
        state.prepareForTyping();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        bench.ResumeTiming();
        keystrokes.push_back(milliseconds([&] {
            auto tags = state.matchingTags("ser");
            found = tags.size();
            benchmark::DoNotOptimize(tags);
        }));
        bench.PauseTiming();
        references.push_back(milliseconds([&] { benchmark::DoNotOptimize(plain.matching("ser")); }));
        bench.ResumeTiming();
    }
    bench.counters["tags"] = double(count);
    bench.counters["matches"] = double(found);
    bench.counters["median_ms"] = median(keystrokes);
    bench.counters["plain_ms"] = median(references);
    bench.counters["x_plain"] = median(keystrokes) / std::max(median(references), 1e-6);
}

BENCHMARK(BM_FirstKeystrokeUnprepared)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstKeystroke)->Arg(10'000)->Arg(100'000)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, one_letter, "s")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, two_letters, "se")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, word, "ser")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, accented, "resume")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, inverse, "!ser")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, no_match, "xyz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, empty_field, "")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
