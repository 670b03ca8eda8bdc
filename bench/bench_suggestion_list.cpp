// The tag suggestions under the toolbar's search field with 10,000 user
// tags, offscreen:
//   - TagWordMatching: one keystroke's matching, the tags for the typed tag
//     word ("#a", which matches nearly every tag, and "#ser"), Qt-free;
//   - ListRebuild: one keystroke's rebuild of the suggestion list, as the
//     search controller does it: a token for every matching tag, the list
//     filled with them, then the events the rebuild posted and a paint of
//     the list in its 210 × 113 size.
// Each runs five repetitions and reports their mean, median and spread;
// compare the medians with the 5 ms and 16 ms a keystroke may take.
//
//     bench_suggestion_list [Google Benchmark options]

#include "library/Tag.h"
#include "library/TagSuggestions.h"
#include "sidebar/qt/SuggestionsController.h"
#include "sidebar/qt/TokenSuggestion.h"

#include "OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <cstdlib>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

constexpr int userTagCount = 10'000;

// Names like the ones people give: a word of a few kinds, a number, and
// every tenth one nested under a parent.
std::vector<Tag> makeUserTags()
{
    static const char* const words[] = {"Serif",  "Sans",    "Display", "Script", "Mono",  "Grotesque",
                                        "Slab",   "Humanist", "Geometric", "Old Style", "Blackletter", "Rounded"};
    std::vector<Tag> tags;
    tags.reserve(userTagCount);
    for (int i = 0; i < userTagCount; ++i) {
        std::string name = std::string(words[i % std::size(words)]) + " " + std::to_string(i);
        if (i % 10 == 0)
            name = "Projects/" + name;
        tags.push_back(Tag::custom(name));
    }
    return tags;
}

const TagSuggestions& suggestionSource()
{
    static const TagSuggestions source{makeUserTags()};
    return source;
}

void TagWordMatching(benchmark::State& state, const char* word)
{
    const TagSuggestions& source = suggestionSource();
    std::size_t shown = 0;
    for (auto _ : state) {
        auto tags = source.suggestedTags(word);
        shown = tags.size();
        benchmark::DoNotOptimize(tags.data());
    }
    state.counters["tags"] = double(shown);
}

void ListRebuild(benchmark::State& state, const char* word)
{
    const std::vector<Tag> matching = suggestionSource().suggestedTags(word);
    QWidget window;
    window.resize(210, 113);
    SuggestionsController list(&window);
    list.resize(210, 113);
    window.show();
    QApplication::processEvents();
    QPixmap canvas(list.size());
    for (auto _ : state) {
        std::vector<TokenSuggestion*> tokens;
        tokens.reserve(matching.size());
        for (const Tag& tag : matching) {
            auto* token = new TagSuggestion(tag);
            token->setHighlighted(true);
            tokens.push_back(token);
        }
        list.setSuggestions(std::move(tokens));
        list.selectFirst();
        // The tokens of the previous rebuild go, and the list is drawn.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        list.render(&canvas);
    }
    state.counters["rows"] = double(matching.size());
}

} // namespace

BENCHMARK_CAPTURE(TagWordMatching, broad, "#a")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_CAPTURE(TagWordMatching, narrow, "#ser")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_CAPTURE(ListRebuild, broad, "#a")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_CAPTURE(ListRebuild, narrow, "#ser")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

int main(int argc, char** argv) { return glyphora::bench::runOffscreenBenchmarks(argc, argv); }
