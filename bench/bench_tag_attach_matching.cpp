// One keystroke in the quick-attach field: every one of 10,000 user tags
// scored against the typed text and the matches ordered. The budget is 5 ms
// per keystroke; run with --benchmark_repetitions=9 and read the medians.
// The first keystroke after the popover opens also prepares the tags' ids
// for scoring (FirstKeystroke); later ones reuse them (KeystrokeMatching).

#include "sidebar/TagAttachState.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

using glyphora::Tag;
using glyphora::TagAttachState;

// Names as users make them: words of a type vocabulary, some nested, some
// with accents and numbers, all distinct.
TagAttachState tenThousandTags()
{
    static const std::array<const char*, 20> words = {
        "Serif",   "Sans",   "Display", "Script",  "Mono",    "Grotesk", "Slab",    "Humanist", "Geometric", "Didone",
        "Café",    "Poster", "Book",    "Heading", "Clients", "Archive", "Résumé",  "Web",      "Print",     "Old"};
    TagAttachState state;
    state.availableTags.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        std::string name = words[i % words.size()];
        name += (i % 3 == 0) ? "/" : " ";
        name += words[(i / words.size()) % words.size()];
        name += " " + std::to_string(i);
        state.availableTags.push_back(Tag::custom(name));
    }
    for (int i = 0; i < 40; ++i)
        state.originalTags.insert(state.availableTags[std::size_t(i) * 97]);
    state.attachedTags = state.originalTags;
    return state;
}

void BM_KeystrokeMatching(benchmark::State& bench, const char* typed)
{
    const TagAttachState state = tenThousandTags();
    state.matchingTags("x"); // the popover's first keystroke
    std::size_t found = 0;
    for (auto _ : bench) {
        auto tags = state.matchingTags(typed);
        found = tags.size();
        benchmark::DoNotOptimize(tags);
    }
    bench.counters["matches"] = double(found);
}

void BM_FirstKeystroke(benchmark::State& bench)
{
    for (auto _ : bench) {
        bench.PauseTiming();
        TagAttachState state = tenThousandTags();
        bench.ResumeTiming();
        auto tags = state.matchingTags("ser");
        benchmark::DoNotOptimize(tags);
    }
}

BENCHMARK(BM_FirstKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, one_letter, "s")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, two_letters, "se")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, word, "ser")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, accented, "resume")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, inverse, "!ser")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, no_match, "xyz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeMatching, empty_field, "")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
